/*
 * Declares the sequence group, which implements LibFgenArbitrarySequence with the protected
 * request helpers of CardAccess and declares no fields of its own.
 */
#pragma once
// Sequences of waveforms in the card's memory.

#include "fgen/interfaces/LibFgenArbitrarySequence.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenArbitrarySequence final : public LibFgenArbitrarySequence, protected CardAccess {
 public:
  ImpFgenArbitrarySequence(link::LinkSession& session, ImpFgenState& state);

  // Returns the new sequence's handle; refused input is thrown, not returned as a status.
  std::int32_t Create(const std::vector<std::int32_t>& waveformHandles,
                      const std::vector<std::int32_t>& loopCounts) override;
  // Replaces the contents of both lists with the stored sequence's pairs, kept in matching order.
  LinkStatus Retrieve(std::int32_t handle, std::vector<std::int32_t>& waveformHandles,
                      std::vector<std::int32_t>& loopCounts) override;
  LinkStatus Clear(std::int32_t handle) override;
  LinkStatus Configure(ChannelName channel, std::int32_t handle, double gain, double offset) override;
  LinkStatus get_LengthMax(std::int32_t* val) override;
  LinkStatus get_LengthMin(std::int32_t* val) override;
  LinkStatus get_LoopCountMax(std::int32_t* val) override;
  LinkStatus get_NumberSequencesMax(std::int32_t* val) override;
  LinkStatus GetList(std::vector<std::int32_t>& handles) override;
  LinkStatus get_AsyncAdvance(ChannelName channel, bool* val) override;
  LinkStatus put_AsyncAdvance(ChannelName channel, bool val) override;
};

}  // namespace qarn::fgen
