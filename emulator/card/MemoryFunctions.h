#pragma once
// The card functions that waveform and sequence memory have in common:
// allocate, commit, length, list, clear one, select one for a channel. Each
// memory names its own function ids and statuses; writing and reading chunks
// differ in their entries and stay with the memory's own group.
//
// Everything that changes or reads back memory is refused while the card
// generates, which is why the driver stops generation around it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/card/CardFunctions.h"
#include "emulator/card/ChunkedMemory.h"
#include "emulator/card/SettingKeys.h"
#include "emulator/wire/Protocol.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {

template <class Entry>
struct MemoryKind {
  ChunkedMemory<Entry> CardState::*memory = nullptr;
  // The channel setting naming the item a channel plays, and the other
  // memory's, which selecting an item of this one clears.
  std::string_view handleKey;
  std::string_view otherHandleKey;
  std::int32_t unknown = status::kInvalidValue;  // no such allocation or item
  std::int32_t tooSmall = status::kInvalidValue;
  std::int32_t noItemLeft = status::kNoMemory;
  std::int32_t inUse = status::kInvalidValue;
  // Whether anything else on the card still uses the item.
  bool (*usedElsewhere)(const CardState& card, std::int32_t handle) = nullptr;
};

struct MemoryFunctionIds {
  std::uint32_t allocate = 0;   // "%4" entries -> "%4 %4" allocation
  std::uint32_t commit = 0;     // "%4" allocation -> "%4 %4" handle
  std::uint32_t length = 0;     // "%4" handle -> "%4 %4" entries
  std::uint32_t list = 0;       // "" -> "%4 %a4" handles
  std::uint32_t clear = 0;      // "%4" handle -> "%4"
  std::uint32_t configure = 0;  // "%4 %4 %8 %8" channel, handle, gain, offset -> "%4"
};

inline Items StatusReply(std::int32_t code) { return {Item::Int32(code)}; }

inline Items ValueReply(std::int32_t value) { return {Item::Int32(status::kSuccess), Item::Int32(value)}; }

// A count or limit as a "%4" value, the largest one for anything bigger.
inline std::int32_t ClampedInt32(std::size_t value) {
  return static_cast<std::int32_t>(std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

inline CardFunctions::Handler NotWhileGenerating(CardFunctions::Handler handler) {
  return [handler = std::move(handler)](CardState& card, const Call& call) {
    return card.generating ? StatusReply(status::kInvalidWhileGenerating) : handler(card, call);
  };
}

// A limit getter: "" -> "%4 %4".
template <class Limit>
void AddLimit(CardFunctions& card, std::uint32_t id, Limit limit) {
  card.Add(id, "", "%4 %4", [limit](CardState& state, const Call&) { return ValueReply(ClampedInt32(limit(state))); });
}

// The per-channel settings that selecting an item writes.
inline void DefineSelectionSettings(CardFunctions& card) {
  for (const std::string_view key : {setting::kArbitraryGain, setting::kArbitraryOffset}) {
    card.DefineSetting({std::string(key), SettingScope::kPerChannel, Item::Double(0)});
  }
  for (const std::string_view key : {setting::kWaveformHandle, setting::kSequenceHandle}) {
    card.DefineSetting({std::string(key), SettingScope::kPerChannel, Item::Int32(0)});
  }
}

// Whether a channel plays the item through the given setting.
inline bool SelectedOnAChannel(const CardState& card, std::string_view handleKey, std::int32_t handle) {
  for (int channel = 1; channel <= card.ChannelCount(); ++channel) {
    if (card.settings.Has(handleKey, channel) && card.settings.Get(handleKey, channel).AsInt32() == handle) {
      return true;
    }
  }
  return false;
}

template <class Entry>
std::int32_t AllocationStatus(const MemoryKind<Entry>& kind, AllocationProblem problem) {
  switch (problem) {
    case AllocationProblem::kTooSmall: return kind.tooSmall;
    case AllocationProblem::kNotQuantum: return status::kWaveformNotQuantum;
    case AllocationProblem::kNoItemLeft: return kind.noItemLeft;
    case AllocationProblem::kNoRoom: return status::kNoMemory;
    case AllocationProblem::kTooLarge: break;
  }
  return status::kInvalidValue;
}

template <class Entry>
void RegisterMemoryFunctions(CardFunctions& card, const MemoryKind<Entry>& kind, const MemoryFunctionIds& ids) {
  DefineSelectionSettings(card);
  card.Add(ids.allocate, "%4", "%4 %4", NotWhileGenerating([kind](CardState& state, const Call& call) {
             ChunkedMemory<Entry>& memory = state.*kind.memory;
             const std::int32_t count = call.args[0].AsInt32();
             if (const auto problem = memory.CheckAllocation(count))
               return StatusReply(AllocationStatus(kind, *problem));
             return ValueReply(memory.Allocate(count));
           }));
  card.Add(ids.commit, "%4", "%4 %4", NotWhileGenerating([kind](CardState& state, const Call& call) {
             const std::int32_t handle = (state.*kind.memory).Commit(call.args[0].AsInt32());
             return handle == 0 ? StatusReply(kind.unknown) : ValueReply(handle);
           }));
  card.Add(ids.length, "%4", "%4 %4", NotWhileGenerating([kind](CardState& state, const Call& call) {
             const auto* item = (state.*kind.memory).Find(call.args[0].AsInt32());
             return item == nullptr ? StatusReply(kind.unknown) : ValueReply(ClampedInt32(item->size()));
           }));
  card.Add(ids.list, "", "%4 %a4", [kind](CardState& state, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Int32s((state.*kind.memory).Handles())};
  });
  card.Add(ids.clear, "%4", "%4", NotWhileGenerating([kind](CardState& state, const Call& call) {
             const std::int32_t handle = call.args[0].AsInt32();
             ChunkedMemory<Entry>& memory = state.*kind.memory;
             if (memory.Find(handle) == nullptr) return StatusReply(kind.unknown);
             if (SelectedOnAChannel(state, kind.handleKey, handle) ||
                 (kind.usedElsewhere != nullptr && kind.usedElsewhere(state, handle))) {
               return StatusReply(kind.inUse);
             }
             memory.Clear(handle);
             return StatusReply(status::kSuccess);
           }));
  card.Add(ids.configure, "%4 %4 %8 %8", "%4", NotWhileGenerating([kind](CardState& state, const Call& call) {
             const std::int32_t channel = call.args[0].AsInt32();
             const std::int32_t handle = call.args[1].AsInt32();
             if (!state.HasChannel(channel)) return StatusReply(status::kUnknownChannel);
             if ((state.*kind.memory).Find(handle) == nullptr) return StatusReply(kind.unknown);
             state.settings.Set(kind.handleKey, channel, Item::Int32(handle));
             state.settings.Set(kind.otherHandleKey, channel, Item::Int32(0));
             state.settings.Set(setting::kArbitraryGain, channel, call.args[2]);
             state.settings.Set(setting::kArbitraryOffset, channel, call.args[3]);
             return StatusReply(status::kSuccess);
           }));
}

// The entries of a read-back chunk that fit into one reply frame after
// `fixedBytes` of status and counts, with `entryBytes` per entry.
constexpr std::size_t EntriesPerFrame(std::size_t fixedBytes, std::size_t entryBytes) {
  return (kMaxPayload - fixedBytes) / entryBytes;
}

// How a chunk's entries come out of a write request (whose arrays view the
// payload): checked first, then decoded straight into the allocation.
template <class Entry>
struct ChunkDecoding {
  // 0, or the status that refuses the chunk before anything is written.
  std::int32_t (*check)(const CardState& card, const Call& call) = nullptr;
  std::size_t (*count)(const Call& call) = nullptr;
  void (*decode)(const Call& call, std::span<Entry> into) = nullptr;
};

// Writing one chunk: "allocation, offset, the entries" -> "%4".
template <class Entry>
void AddWriteChunk(CardFunctions& card, const MemoryKind<Entry>& kind, std::uint32_t id, std::string_view request,
                   ChunkDecoding<Entry> decoding) {
  card.Add(id, request, "%4", NotWhileGenerating([kind, decoding](CardState& state, const Call& call) {
             ChunkedMemory<Entry>& memory = state.*kind.memory;
             const std::int32_t allocation = call.args[0].AsInt32();
             if (!memory.IsAllocation(allocation)) return StatusReply(kind.unknown);
             if (const std::int32_t refused = decoding.check(state, call); refused != status::kSuccess) {
               return StatusReply(refused);
             }
             const auto chunk = memory.Chunk(allocation, call.args[1].AsInt32(), decoding.count(call));
             if (!chunk) return StatusReply(status::kRangeInvalid);
             decoding.decode(call, *chunk);
             return StatusReply(status::kSuccess);
           }),
           ArrayDecoding::kViewed);
}

// Reading one chunk back: "%4 %4 %4" handle, offset, count -> the status and
// itemsOf(the entries). A chunk must fit into one reply frame. itemsOf may
// view the stored entries: the reply is encoded before the card changes.
template <class Entry, class ItemsOf>
void AddReadChunk(CardFunctions& card, const MemoryKind<Entry>& kind, std::uint32_t id, std::string_view reply,
                  std::size_t entriesPerRead, ItemsOf itemsOf) {
  card.Add(id, "%4 %4 %4", reply,
           NotWhileGenerating([kind, entriesPerRead, itemsOf](CardState& state, const Call& call) {
             const ChunkedMemory<Entry>& memory = state.*kind.memory;
             const std::int32_t handle = call.args[0].AsInt32();
             if (memory.Find(handle) == nullptr) return StatusReply(kind.unknown);
             const std::int32_t count = call.args[2].AsInt32();
             const auto entries = static_cast<std::size_t>(std::max(count, 0)) <= entriesPerRead
                                      ? memory.Read(handle, call.args[1].AsInt32(), count)
                                      : std::nullopt;
             if (!entries) return StatusReply(status::kRangeInvalid);
             Items items;
             items.reserve(3);
             items.push_back(Item::Int32(status::kSuccess));
             itemsOf(*entries, items);
             return items;
           }));
}

}  // namespace qarn::emu
