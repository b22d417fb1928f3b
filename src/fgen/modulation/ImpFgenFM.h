#pragma once
// Frequency modulation, which the card does not offer.

#include "fgen/member/CardAccess.h"
#include "fgen/interfaces/LibFgenFM.h"

namespace qarn::fgen {

class ImpFgenFM final : public LibFgenFM, protected CardAccess {
 public:
  ImpFgenFM(link::LinkSession& session, ImpFgenState& state);

  LinkStatus ConfigureInternal(double deviation, std::int32_t waveform, double frequency) override;
  LinkStatus get_Enabled(ChannelName channel, bool* val) override;
  LinkStatus put_Enabled(ChannelName channel, bool val) override;
  LinkStatus get_Source(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_Source(ChannelName channel, std::int32_t val) override;
  LinkStatus get_InternalDeviation(double* val) override;
  LinkStatus put_InternalDeviation(double val) override;
  LinkStatus get_InternalFrequency(double* val) override;
  LinkStatus put_InternalFrequency(double val) override;
  LinkStatus get_InternalWaveform(std::int32_t* val) override;
  LinkStatus put_InternalWaveform(std::int32_t val) override;
};

}  // namespace qarn::fgen
