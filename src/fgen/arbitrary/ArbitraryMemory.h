#pragma once
// What the card's waveform and sequence memories have in common. An item is
// stored by allocating room for its entries, writing them in chunks and
// committing the allocation to get the item's handle; it is read back by
// asking for its length and reading it in chunks. Clearing, selecting and
// listing items are single requests. All but listing run inside the
// generation wrap.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fgen/interfaces/LibTypes.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

// Entries from offset on; the card names each chunk by its offset.
struct Chunk {
  std::int32_t offset = 0;
  std::int32_t count = 0;
};

// count / size + 1 chunks of min(size, entries left): when count is a
// multiple of size (0 included) the last chunk is empty, and the card still
// gets it.
template <class Visit>
void ForEachChunk(std::int32_t count, std::int32_t size, Visit&& visit) {
  for (std::int64_t offset = 0;; offset += size) {
    const auto entries = static_cast<std::int32_t>(std::min<std::int64_t>(size, count - offset));
    visit(Chunk{static_cast<std::int32_t>(offset), entries});
    if (entries < size) return;
  }
}

// Card functions that store an item.
struct StoreFunctions {
  std::uint32_t allocate = 0;  // "%4" entries -> "%4 %4" allocation
  std::uint32_t write = 0;     // allocation, offset, the chunk's entries -> "%4"
  std::uint32_t commit = 0;    // "%4" allocation -> "%4 %4" handle
};

// Card functions that read an item back.
struct ReadBackFunctions {
  std::uint32_t length = 0;  // "%4" handle -> "%4 %4" entries
  std::uint32_t read = 0;    // "%4 %4 %4" handle, offset, entries -> the chunk's entries
};

// A length the card reports is reserved for at once up to this many
// entries; a longer item grows as its chunks arrive.
inline constexpr std::int32_t kReservedEntriesMax = 1 << 24;

// Stores count entries inside the generation wrap and returns the new
// item's handle. sendChunk(allocation, chunk) sends the write request of one
// chunk; its reply is read here. Every failure is thrown through
// CheckStatus and leaves a stopped card stopped.
template <class SendChunk>
std::int32_t CreateStored(const CardAccess& card, const StoreFunctions& functions, std::int32_t count,
                          std::int32_t chunkSize, SendChunk&& sendChunk) {
  std::int32_t handle = 0;
  card.ReportFailure(card.Wrapped([&] {
    card.Send(functions.allocate, "%4", &count);
    std::int32_t allocation = 0;
    card.ReportFailure(card.Receive(functions.allocate, "%4 %4", &allocation));
    ForEachChunk(count, chunkSize, [&](const Chunk& chunk) {
      sendChunk(allocation, chunk);
      card.ReportFailure(card.Receive(functions.write, "%4"));
    });
    card.Send(functions.commit, "%4", &allocation);
    const LinkStatus committed = card.Receive(functions.commit, "%4 %4", &handle);
    card.ReportFailure(committed);
    return committed;
  }));
  return handle;
}

// Reads an item back inside the generation wrap: asks for its length, hands
// it to start (which empties the outputs), then requests each chunk and lets
// receiveChunk() read its reply. The result is the restart's status, or the
// last chunk's when the card was not generating; it is reported.
template <class Start, class ReceiveChunk>
LinkStatus RetrieveStored(const CardAccess& card, const ReadBackFunctions& functions, std::int32_t handle,
                          std::int32_t chunkSize, Start&& start, ReceiveChunk&& receiveChunk) {
  return card.Report(card.Wrapped([&] {
    card.Send(functions.length, "%4", &handle);
    std::int32_t length = 0;
    card.ReportFailure(card.Receive(functions.length, "%4 %4", &length));
    // A negative length would turn into chunks of negative size.
    if (length < 0) card.Report(link::status::kRpcArgumentMismatch);
    start(length);
    LinkStatus status = link::status::kSuccess;
    ForEachChunk(length, chunkSize, [&](const Chunk& chunk) {
      card.Send(functions.read, "%4 %4 %4", &handle, &chunk.offset, &chunk.count);
      status = receiveChunk();
      card.ReportFailure(status);
    });
    return status;
  }));
}

// Room for the entries of a length the card reported, within reason.
template <class T>
void ReserveFor(std::vector<T>& entries, std::int32_t length) {
  entries.reserve(static_cast<std::size_t>(std::clamp(length, 0, kReservedEntriesMax)));
}

// Deletes one item (traced with its "Handle"), inside the generation wrap.
LinkStatus ClearStored(const CardAccess& card, const char* traceName, std::uint32_t functionId, std::int32_t handle);

// Selects an item for a channel with gain and offset, inside the generation wrap.
LinkStatus ConfigureStored(const CardAccess& card, const char* traceName, std::uint32_t functionId, ChannelName channel,
                           std::int32_t handle, double gain, double offset);

// The handles of the stored items, in the card's order; the list is replaced
// only when the card's status is not negative.
LinkStatus ListStored(const CardAccess& card, const char* traceName, std::uint32_t functionId,
                      std::vector<std::int32_t>& handles);

}  // namespace qarn::fgen
