/*
 * Declares the standard-waveform capability, which implements LibFgenStandardWaveform on a
 * protected CardAccess base. Each setting is a get/put pair keyed by channel name. Configure sets
 * the waveform, amplitude, DC offset, frequency and start phase of one channel together, while the
 * high duty cycle is set only through its own pair. The class is final, so Configure's calls
 * through the interface reach these overrides.
 */
#pragma once
// The built-in waveform of each channel.

#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenStandardWaveform final : public LibFgenStandardWaveform, protected CardAccess {
 public:
  ImpFgenStandardWaveform(link::LinkSession& session, ImpFgenState& state);

  LinkStatus Configure(ChannelName channel, std::int32_t waveform, double amplitude, double dcOffset, double frequency,
                       double startPhase) override;
  LinkStatus get_DutyCycleHigh(ChannelName channel, double* val) override;
  LinkStatus put_DutyCycleHigh(ChannelName channel, double val) override;
  LinkStatus get_Amplitude(ChannelName channel, double* val) override;
  LinkStatus put_Amplitude(ChannelName channel, double val) override;
  LinkStatus get_DCOffset(ChannelName channel, double* val) override;
  LinkStatus put_DCOffset(ChannelName channel, double val) override;
  LinkStatus get_Frequency(ChannelName channel, double* val) override;
  LinkStatus put_Frequency(ChannelName channel, double val) override;
  LinkStatus get_StartPhase(ChannelName channel, double* val) override;
  LinkStatus put_StartPhase(ChannelName channel, double val) override;
  LinkStatus get_Waveform(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_Waveform(ChannelName channel, std::int32_t val) override;
};

}  // namespace qarn::fgen
