/*
 * Declares the arbitrary-output group, which implements the LibFgenArbitrary interface with the
 * request helpers of CardAccess and holds the sequence and waveform groups by unique_ptr.
 */
#pragma once
// Arbitrary output settings; owns the waveform and sequence groups.

#include <memory>

#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenArbitrarySequence;
class ImpFgenArbitraryWaveform;

// CardAccess is inherited protected, so its request helpers stay out of the public interface.
class ImpFgenArbitrary final : public LibFgenArbitrary, protected CardAccess {
 public:
  ImpFgenArbitrary(link::LinkSession& session, ImpFgenState& state);
  ~ImpFgenArbitrary() override;

  LinkStatus ClearMemory() override;
  LinkStatus get_Gain(ChannelName channel, double* val) override;
  LinkStatus put_Gain(ChannelName channel, double val) override;
  LinkStatus get_Offset(ChannelName channel, double* val) override;
  LinkStatus put_Offset(ChannelName channel, double val) override;
  LinkStatus get_SampleRate(double* val) override;
  LinkStatus put_SampleRate(double val) override;
  LinkStatus get_ChannelSampleRate(ChannelName channel, double* val) override;
  LinkStatus put_ChannelSampleRate(ChannelName channel, double val) override;

 private:
  // Created in the constructor and owned only here; the published Sequence pointer just borrows
  // it.
  std::unique_ptr<ImpFgenArbitrarySequence> sequence_;
  std::unique_ptr<ImpFgenArbitraryWaveform> waveform_;
};

}  // namespace qarn::fgen
