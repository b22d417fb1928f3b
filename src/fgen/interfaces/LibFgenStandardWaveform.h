/*
 * Abstract interface for each channel's built-in waveform. Configure sets the waveform kind,
 * amplitude, DC offset, frequency and start phase in one call. Each of these, and the high duty
 * cycle, also has its own per-channel get_/put_ pair. Because every setting is per channel, none
 * has a property member.
 */
#pragma once
// The built-in waveform of each channel.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenStandardWaveform {
 public:
  virtual ~LibFgenStandardWaveform() = default;
  virtual LinkStatus Configure(ChannelName channel, std::int32_t waveform, double amplitude, double dcOffset,
                               double frequency, double startPhase) = 0;
  // Duty cycle is the one setting Configure does not take, so it is changed only through this
  // pair.
  virtual LinkStatus get_DutyCycleHigh(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_DutyCycleHigh(ChannelName channel, double val) = 0;
  virtual LinkStatus get_Amplitude(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Amplitude(ChannelName channel, double val) = 0;
  virtual LinkStatus get_DCOffset(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_DCOffset(ChannelName channel, double val) = 0;
  virtual LinkStatus get_Frequency(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Frequency(ChannelName channel, double val) = 0;
  virtual LinkStatus get_StartPhase(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_StartPhase(ChannelName channel, double val) = 0;
  virtual LinkStatus get_Waveform(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_Waveform(ChannelName channel, std::int32_t val) = 0;
};

}  // namespace qarn::fgen
