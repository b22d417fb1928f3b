/*
 * Abstract interface for sequences held on the card. Each sequence pairs a list of waveform
 * handles with loop counts and is named by the handle Create returns. Retrieve, Clear and
 * Configure take that handle, and Configure binds it to a channel with a gain and offset. The four
 * limit getters can also be read as read-only property members, which call back through the same
 * virtual getters.
 */
#pragma once
// Sequences of waveforms with loop counts in the card's memory.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenArbitrarySequence {
 public:
  virtual ~LibFgenArbitrarySequence() = default;
  // Returns the new sequence's handle.
  virtual std::int32_t Create(const std::vector<std::int32_t>& waveformHandles,
                              const std::vector<std::int32_t>& loopCounts) = 0;
  // The sequence's waveform handles and loop counts come back through the caller's two vectors,
  // and the status is the return value.
  virtual LinkStatus Retrieve(std::int32_t handle, std::vector<std::int32_t>& waveformHandles,
                              std::vector<std::int32_t>& loopCounts) = 0;
  virtual LinkStatus Clear(std::int32_t handle) = 0;
  virtual LinkStatus Configure(ChannelName channel, std::int32_t handle, double gain, double offset) = 0;
  virtual LinkStatus get_LengthMax(std::int32_t* val) = 0;
  virtual LinkStatus get_LengthMin(std::int32_t* val) = 0;
  virtual LinkStatus get_LoopCountMax(std::int32_t* val) = 0;
  virtual LinkStatus get_NumberSequencesMax(std::int32_t* val) = 0;
  virtual LinkStatus GetList(std::vector<std::int32_t>& handles) = 0;
  virtual LinkStatus get_AsyncAdvance(ChannelName channel, bool* val) = 0;
  virtual LinkStatus put_AsyncAdvance(ChannelName channel, bool val) = 0;

  using Self = LibFgenArbitrarySequence;
  // Each property member keeps this object's address, so reading it dispatches to the implementing
  // class's getter.
  LibPropertyGet<Self, std::int32_t> LengthMax{this, &Self::get_LengthMax};
  LibPropertyGet<Self, std::int32_t> LengthMin{this, &Self::get_LengthMin};
  LibPropertyGet<Self, std::int32_t> LoopCountMax{this, &Self::get_LoopCountMax};
  LibPropertyGet<Self, std::int32_t> NumberSequencesMax{this, &Self::get_NumberSequencesMax};
};

}  // namespace qarn::fgen
