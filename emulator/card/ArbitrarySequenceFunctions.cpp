// Sequence memory: allocate, write chunks, commit, read back, list, clear,
// select for a channel; asynchronous advance and the memory's limits.
#include <algorithm>
#include <vector>

#include "emulator/card/FunctionGroups.h"
#include "emulator/card/MemoryFunctions.h"

namespace qarn::emu {
namespace {

// The function ids under which the shared memory functions are registered for sequences.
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

// Binds the shared memory functions to the card's sequence memory, to the two per-channel handle
// settings, and to the statuses they reply with. It sets no `usedElsewhere`.
const MemoryKind<SequenceEntry> kSequences{.memory = &CardState::sequences,
                                           .handleKey = setting::kSequenceHandle,
                                           .otherHandleKey = setting::kWaveformHandle,
                                           .unknown = status::kSequenceInvalid,
                                           .tooSmall = status::kSequenceTooSmall,
                                           .noItemLeft = status::kNoSequences,
                                           .inUse = status::kSequenceInUse};

// Element `i` of an array argument, narrowed to int32.
std::int32_t Int32At(const Item& item, std::size_t i) { return static_cast<std::int32_t>(item.At(i)); }

// 0, or the status that refuses the chunk's waveform handles and loop counts.
std::int32_t CheckEntries(const CardState& card, const Call& call) {
  const Item& waveforms = call.args[2];
  const Item& loopCounts = call.args[3];
  // Handles come from args[2] and loop counts from args[3], and the two must be equally long. For
  // example, handles {3, 9} with loops {1} give kInvalidValue before any lookup.
  if (waveforms.Count() != loopCounts.Count()) return status::kInvalidValue;
  for (std::size_t i = 0; i < waveforms.Count(); ++i) {
    // The first entry that fails decides the status: its handle must name a stored waveform, and
    // its loop count must lie in 0..sequenceLoopCountMax inclusive.
    if (card.waveforms.Find(Int32At(waveforms, i)) == nullptr) return status::kWaveformInvalid;
    const std::int32_t loopCount = Int32At(loopCounts, i);
    if (loopCount < 0 || loopCount > card.sequenceLoopCountMax) return status::kRepeatCountOutOfRange;
  }
  return status::kSuccess;
}

// The entry count comes from the handles, and decode reads both arrays at the same index;
// CheckEntries refuses arrays of unequal length.
constexpr ChunkDecoding<SequenceEntry> kEntriesOf{
    .check = CheckEntries,
    .count = [](const Call& call) { return call.args[2].Count(); },
    .decode =
        [](const Call& call, std::span<SequenceEntry> into) {
          for (std::size_t i = 0; i < into.size(); ++i) {
            into[i] = {Int32At(call.args[2], i), Int32At(call.args[3], i)};
          }
        }};

void ItemsOf(std::span<const SequenceEntry> entries, Items& items) {
  // The reply's two arrays, waveform handles then loop counts in entry order, follow the status as
  // in "%4 %a4 %a4".
  items.push_back(Item::View(ElementView::Member(entries, &SequenceEntry::waveform)));
  items.push_back(Item::View(ElementView::Member(entries, &SequenceEntry::loopCount)));
}

}  // namespace

void RegisterArbitrarySequenceFunctions(CardFunctions& card) {
  RegisterMemoryFunctions(card, kSequences, kIds);
  AddWriteChunk(card, kSequences, kWriteChunk, "%4 %4 %a4 %a4", kEntriesOf);
  AddReadChunk(card, kSequences, kReadChunk, "%4 %a4 %a4", kEntriesPerRead, ItemsOf);
  card.AddSetting({kPutAsyncAdvance, kGetAsyncAdvance, "ArbitrarySequence.AsyncAdvance", "%1",
                   SettingScope::kPerChannel, Item::Bool(false)});
  // Each limit is read from the card state passed in, so a limit changed in that state shows in
  // later replies.
  AddLimit(card, kNumberSequencesMax, [](const CardState& state) { return state.sequences.Limits().maxItems; });
  AddLimit(card, kLoopCountMax, [](const CardState& state) { return state.sequenceLoopCountMax; });
  AddLimit(card, kLengthMax, [](const CardState& state) { return state.sequences.Limits().maxEntries; });
  AddLimit(card, kLengthMin, [](const CardState& state) { return state.sequences.Limits().minEntries; });
}

}  // namespace qarn::emu
