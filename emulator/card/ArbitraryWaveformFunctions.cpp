// Waveform memory: allocate, write chunks, commit, read back, list, clear,
// select for a channel; the playback frequency and the memory's limits.
#include <algorithm>
#include <vector>

#include "emulator/card/FunctionGroups.h"
#include "emulator/card/MemoryFunctions.h"

namespace qarn::emu {
namespace {

// The function ids under which the shared memory functions are registered for waveforms.
constexpr MemoryFunctionIds kIds{
    .allocate = 0x60050, .commit = 0x60052, .length = 0x6005F, .list = 0x6005E, .clear = 0x6004E, .configure = 0x6004F};
constexpr std::uint32_t kWriteChunk = 0x60051;  // "%4 %4 %a2" allocation, offset, samples -> "%4"
constexpr std::uint32_t kReadChunk = 0x60060;   // "%4 %4 %4" handle, offset, count -> "%4 %a2"
constexpr std::uint32_t kPutFrequency = 0x6003B;
constexpr std::uint32_t kGetFrequency = 0x6003C;
constexpr std::uint32_t kGetHandle = 0x60065;
constexpr std::uint32_t kNumberWaveformsMax = 0x60037;
constexpr std::uint32_t kSizeMax = 0x60038;
constexpr std::uint32_t kSizeMin = 0x60039;
constexpr std::uint32_t kQuantum = 0x6003A;

// Defined in this file rather than among the shared setting keys, and reached only through the two
// frequency functions here.
constexpr std::string_view kFrequency = "ArbitraryWaveform.Frequency";  // per channel, "%8"

// A read-back reply holds its status and the samples' count besides them.
constexpr std::size_t kSamplesPerRead = EntriesPerFrame(8, sizeof(std::int16_t));

// A waveform counts as used when any entry of any stored sequence names it, so every entry of
// every sequence is scanned.
bool UsedBySequence(const CardState& card, std::int32_t handle) {
  return std::any_of(card.sequences.Items().begin(), card.sequences.Items().end(), [&](const auto& sequence) {
    return std::any_of(sequence.second.begin(), sequence.second.end(),
                       [&](const SequenceEntry& entry) { return entry.waveform == handle; });
  });
}

// Unlike the sequence kind, this kind sets `usedElsewhere`, which gives the shared memory code
// access to UsedBySequence.
const MemoryKind<std::int16_t> kWaveforms{.memory = &CardState::waveforms,
                                          .handleKey = setting::kWaveformHandle,
                                          .otherHandleKey = setting::kSequenceHandle,
                                          .unknown = status::kWaveformInvalid,
                                          .tooSmall = status::kWaveformTooShort,
                                          .noItemLeft = status::kNoWaveforms,
                                          .inUse = status::kWaveformInUse,
                                          .usedElsewhere = &UsedBySequence};

// Samples need no check beyond their format; args[2] is copied into the memory's storage as it
// stands.
constexpr ChunkDecoding<std::int16_t> kSamplesOf{
    .check = [](const CardState&, const Call&) { return status::kSuccess; },
    .count = [](const Call& call) { return call.args[2].Count(); },
    .decode = [](const Call& call, std::span<std::int16_t> into) { call.args[2].CopyTo(into); }};

// A single array of the stored int16 samples, matching "%4 %a2" after the status.
void ItemsOf(std::span<const std::int16_t> samples, Items& items) {
  items.push_back(Item::View(ElementView::Native(samples)));
}

void RegisterFrequency(CardFunctions& card) {
  card.DefineSetting({std::string(kFrequency), SettingScope::kPerChannel, Item::Double(0)});
  // Both the put and the get are wrapped in NotWhileGenerating. An unknown channel gives
  // kUnknownChannel before anything is written.
  card.Add(kPutFrequency, "%4 %8", "%4", NotWhileGenerating([](CardState& state, const Call& call) {
             const std::int32_t channel = call.args[0].AsInt32();
             if (!state.HasChannel(channel)) return StatusReply(status::kUnknownChannel);
             // The double is stored as given, with no range check.
             state.settings.Set(kFrequency, channel, call.args[1]);
             return StatusReply(status::kSuccess);
           }));
  card.Add(kGetFrequency, "%4", "%4 %8", NotWhileGenerating([](CardState& state, const Call& call) {
             const std::int32_t channel = call.args[0].AsInt32();
             if (!state.HasChannel(channel)) return StatusReply(status::kUnknownChannel);
             // The reply is the status, then the stored double for that channel.
             return Items{Item::Int32(status::kSuccess), state.settings.Get(kFrequency, channel)};
           }));
}

}  // namespace

void RegisterArbitraryWaveformFunctions(CardFunctions& card) {
  RegisterMemoryFunctions(card, kWaveforms, kIds);
  AddWriteChunk(card, kWaveforms, kWriteChunk, "%4 %4 %a2", kSamplesOf);
  AddReadChunk(card, kWaveforms, kReadChunk, "%4 %a2", kSamplesPerRead, ItemsOf);
  // This is the same per-channel setting that ClearMemory resets to 0. It is registered with 0 as
  // its put id and kGetHandle as its get id.
  card.AddSetting(
      {0, kGetHandle, std::string(setting::kWaveformHandle), "%4", SettingScope::kPerChannel, Item::Int32(0)});
  RegisterFrequency(card);
  // Each limit is read from the waveform memory's Limits() in the card state passed in.
  AddLimit(card, kNumberWaveformsMax, [](const CardState& state) { return state.waveforms.Limits().maxItems; });
  AddLimit(card, kSizeMax, [](const CardState& state) { return state.waveforms.Limits().maxEntries; });
  AddLimit(card, kSizeMin, [](const CardState& state) { return state.waveforms.Limits().minEntries; });
  AddLimit(card, kQuantum, [](const CardState& state) { return state.waveforms.Limits().quantum; });
}

}  // namespace qarn::emu
