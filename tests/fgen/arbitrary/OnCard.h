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
#include "fgen/FgenTestSupport.h"
#include "fgen/LibFgenArbitrary.h"
#include "fgen/LibFgenArbitrarySequence.h"
#include "fgen/LibFgenArbitraryWaveform.h"

namespace qarn::fgen::testing {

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

inline constexpr int kSlot = 2;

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

class OnCard : public ::testing::Test {
 protected:
  explicit OnCard(emu::CardFunctions functions = emu::DefaultCardFunctions())
      : mainframe_({.cards = {{kSlot, "mq5400_7108"}}, .cardFunctions = std::move(functions)}) {
    mainframe_.Start();
  }
  ~OnCard() override { EXPECT_THAT(mainframe_.Violations(), ::testing::IsEmpty()); }

  void SetUp() override {
    const std::string resource = "TCPIP0::" + mainframe_.Host() + "::inst0::INSTR";
    ASSERT_EQ(lib_.Initialize(resource, false, false, "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(2)"),
              link::status::kSuccess);
    mainframe_.ClearLog();
  }

  std::vector<std::uint32_t> Ids() const { return mainframe_.FunctionIds(); }

  // The chunks of every request to one function, in order.
  std::vector<ChunkRequest> Chunks(std::uint32_t functionId) const {
    std::vector<ChunkRequest> chunks;
    for (const emu::RequestRecord& request : mainframe_.Requests()) {
      if (request.functionId == functionId) chunks.push_back({Int32At(request.payload, 4), Int32At(request.payload, 8)});
    }
    return chunks;
  }

  template <class F>
  decltype(auto) WithCard(F&& f) {
    return mainframe_.WithCard(kSlot, std::forward<F>(f));
  }

  emu::Mainframe mainframe_;
  FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
  LibFgenArbitrary& arbitrary_ = *lib_.Arbitrary;
  LibFgenArbitraryWaveform& waveform_ = *lib_.Arbitrary->Waveform;
  LibFgenArbitrarySequence& sequence_ = *lib_.Arbitrary->Sequence;
};

}  // namespace qarn::fgen::testing
