// Sequence memory: allocate, write chunks, commit, read back, list, clear,
// select for a channel; asynchronous advance and the memory's limits.
#include <algorithm>
#include <vector>

#include "emulator/card/FunctionGroups.h"
#include "emulator/card/MemoryFunctions.h"

namespace qarn::emu {
namespace {

constexpr MemoryFunctionIds kIds{
    .allocate = 0x60056, .commit = 0x60058, .length = 0x60067, .list = 0x60066, .clear = 0x60054, .configure = 0x60055};
constexpr std::uint32_t kWriteChunk = 0x60057;  // "%4 %4 %a4 %a4" allocation, offset, handles, loops -> "%4"
constexpr std::uint32_t kReadChunk = 0x60068;   // "%4 %4 %4" handle, offset, count -> "%4 %a4 %a4"
constexpr std::uint32_t kNumberSequencesMax = 0x6003D;
constexpr std::uint32_t kLoopCountMax = 0x6003E;
constexpr std::uint32_t kLengthMax = 0x6003F;
constexpr std::uint32_t kLengthMin = 0x60040;
constexpr std::uint32_t kPutAsyncAdvance = 0x6007E;
constexpr std::uint32_t kGetAsyncAdvance = 0x6007F;

// A read-back reply holds its status and two counts besides the entries.
constexpr std::size_t kEntriesPerRead = EntriesPerFrame(12, 2 * sizeof(std::int32_t));

const MemoryKind<SequenceEntry> kSequences{.memory = &CardState::sequences,
                                           .handleKey = setting::kSequenceHandle,
                                           .otherHandleKey = setting::kWaveformHandle,
                                           .unknown = status::kSequenceInvalid,
                                           .tooSmall = status::kSequenceTooSmall,
                                           .noItemLeft = status::kNoSequences,
                                           .inUse = status::kSequenceInUse};

// The entries of a chunk, or the status that refuses them.
std::int32_t EntriesOf(const CardState& card, const Call& call, std::vector<SequenceEntry>& entries) {
  const std::vector<std::int32_t> waveforms = call.args[2].AsInt32s();
  const std::vector<std::int32_t> loopCounts = call.args[3].AsInt32s();
  if (waveforms.size() != loopCounts.size()) return status::kInvalidValue;
  for (std::size_t i = 0; i < waveforms.size(); ++i) {
    if (card.waveforms.Find(waveforms[i]) == nullptr) return status::kWaveformInvalid;
    if (loopCounts[i] < 0 || loopCounts[i] > card.sequenceLoopCountMax) return status::kRepeatCountOutOfRange;
    entries.push_back({waveforms[i], loopCounts[i]});
  }
  return status::kSuccess;
}

Items ItemsOf(std::span<const SequenceEntry> entries) {
  std::vector<std::int32_t> waveforms;
  std::vector<std::int32_t> loopCounts;
  for (const SequenceEntry& entry : entries) {
    waveforms.push_back(entry.waveform);
    loopCounts.push_back(entry.loopCount);
  }
  return {Item::Int32s(waveforms), Item::Int32s(loopCounts)};
}

}  // namespace

void RegisterArbitrarySequenceFunctions(CardFunctions& card) {
  RegisterMemoryFunctions(card, kSequences, kIds);
  AddWriteChunk(card, kSequences, kWriteChunk, "%4 %4 %a4 %a4", EntriesOf);
  AddReadChunk(card, kSequences, kReadChunk, "%4 %a4 %a4", kEntriesPerRead, ItemsOf);
  card.AddSetting({kPutAsyncAdvance, kGetAsyncAdvance, "ArbitrarySequence.AsyncAdvance", "%1",
                   SettingScope::kPerChannel, Item::Bool(false)});
  AddLimit(card, kNumberSequencesMax, [](const CardState& state) { return state.sequences.Limits().maxItems; });
  AddLimit(card, kLoopCountMax, [](const CardState& state) { return state.sequenceLoopCountMax; });
  AddLimit(card, kLengthMax, [](const CardState& state) { return state.sequences.Limits().maxEntries; });
  AddLimit(card, kLengthMin, [](const CardState& state) { return state.sequences.Limits().minEntries; });
}

}  // namespace qarn::emu
