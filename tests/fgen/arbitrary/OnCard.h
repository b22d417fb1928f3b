#pragma once
// The arbitrary groups against an emulated mainframe: an initialised
// implementation whose card in slot 2 is generating, with an empty request
// log, and the card functions as the firmware numbers them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/Mainframe.h"
#include "fgen/EmulatedCard.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitrarySequence.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"

namespace qarn::test {

// The implementation's types by their own names, as in its tests.
using namespace fgen;

namespace card {
inline constexpr std::uint32_t kQueryGenerating = 0x60063;
inline constexpr std::uint32_t kAbort = 0x60014;
inline constexpr std::uint32_t kInitiate = 0x60015;
inline constexpr std::uint32_t kClearMemory = 0x60053;
inline constexpr std::uint32_t kAllocateWaveform = 0x60050;
inline constexpr std::uint32_t kWriteWaveform = 0x60051;
inline constexpr std::uint32_t kCommitWaveform = 0x60052;
inline constexpr std::uint32_t kWaveformLength = 0x6005F;
inline constexpr std::uint32_t kReadWaveform = 0x60060;
inline constexpr std::uint32_t kAllocateSequence = 0x60056;
inline constexpr std::uint32_t kWriteSequence = 0x60057;
inline constexpr std::uint32_t kCommitSequence = 0x60058;
inline constexpr std::uint32_t kSequenceLength = 0x60067;
inline constexpr std::uint32_t kReadSequence = 0x60068;
}  // namespace card

// Offset and count of one chunk request: they follow the handle in the
// request of every chunk, written or read.
struct ChunkRequest {
  std::int32_t offset = 0;
  std::int32_t count = 0;
  bool operator==(const ChunkRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ChunkRequest& chunk) {
  return out << "{" << chunk.offset << ", " << chunk.count << "}";
}

inline std::int32_t Int32At(const std::vector<std::uint8_t>& payload, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4 && i < payload.size(); ++i) value = (value << 8) | payload[i];
  return static_cast<std::int32_t>(value);
}

class OnCard : public EmulatedCard {
 protected:
  explicit OnCard(emu::CardFunctions functions = emu::DefaultCardFunctions())
      : EmulatedCard(OneCard(std::move(functions))) {}

  // The chunks of every request to one function, in order.
  std::vector<ChunkRequest> Chunks(std::uint32_t functionId) const {
    std::vector<ChunkRequest> chunks;
    for (const emu::RequestRecord& request : mainframe_.Requests()) {
      if (request.functionId == functionId)
        chunks.push_back({Int32At(request.payload, 4), Int32At(request.payload, 8)});
    }
    return chunks;
  }

  LibFgenArbitrary& arbitrary_ = *lib_.Arbitrary;
  LibFgenArbitraryWaveform& waveform_ = *lib_.Arbitrary->Waveform;
  LibFgenArbitrarySequence& sequence_ = *lib_.Arbitrary->Sequence;
};

}  // namespace qarn::test
