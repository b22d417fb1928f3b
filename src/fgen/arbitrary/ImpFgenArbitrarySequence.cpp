/*
 * Implements the sequence group: lists of waveform handles, each paired with a loop count, stored
 * in card memory and read back. Create checks both lists on the host, then gives CreateStored a
 * callback that writes one chunk of up to kEntriesPerChunk pairs per request. Retrieve gives
 * RetrieveStored one callback that resets the caller's lists once the length is known, and another
 * that decodes each chunk straight into them, dropping a chunk that fails or arrives unpaired.
 * Clear, Configure and GetList use the same helpers as the waveform group, with this group's
 * request ids.
 */
#include "fgen/arbitrary/ImpFgenArbitrarySequence.h"

#include <algorithm>
#include <limits>

#include "fgen/arbitrary/ArbitraryMemory.h"
#include "fgen/member/ReceivedArray.h"
#include "fgen/member/StatusReport.h"

namespace qarn::fgen {

namespace {

// Entries per request when a sequence travels to or from the card.
constexpr std::int32_t kEntriesPerChunk = 2048;
// Host-side ceiling for one entry's loop count; CheckEntries refuses anything above it before the
// card sees the sequence.
constexpr std::uint32_t kLoopCountMax = 65535;

// Request ids for the allocate, write and commit steps that CreateStored drives; write is also
// sent directly by Create's chunk callback.
constexpr StoreFunctions kStore{.allocate = 0x60056, .write = 0x60057, .commit = 0x60058};
constexpr ReadBackFunctions kReadBack{.length = 0x60067, .read = 0x60068};
constexpr std::uint32_t kClear = 0x60054;
constexpr std::uint32_t kConfigure = 0x60055;
constexpr std::uint32_t kGetList = 0x60066;

constexpr CardMember<std::int32_t> kGetLengthMax{"ImpFgenArbitrarySequence::get_LengthMax", 0x6003F};
constexpr CardMember<std::int32_t> kGetLengthMin{"ImpFgenArbitrarySequence::get_LengthMin", 0x60040};
constexpr CardMember<std::int32_t> kGetLoopCountMax{"ImpFgenArbitrarySequence::get_LoopCountMax", 0x6003E};
constexpr CardMember<std::int32_t> kGetNumberSequencesMax{"ImpFgenArbitrarySequence::get_NumberSequencesMax", 0x6003D};
// No FgenCaches field is named for this setting, unlike the arbitrary gain and offset.
constexpr ChannelMember<bool> kGetAsyncAdvance{"ImpFgenArbitrarySequence::get_AsyncAdvance", 0x6007F, nullptr,
                                               kTraceChannel};
constexpr ChannelMember<bool> kPutAsyncAdvance{"ImpFgenArbitrarySequence::put_AsyncAdvance", 0x6007E, nullptr,
                                               kTraceChannelAndValue};

// The host's checks, in this order, before anything is sent; the card
// checks the rest (length, waveform handles, its own loop-count limit).
link::LinkStatus CheckEntries(const std::vector<std::int32_t>& waveformHandles,
                              const std::vector<std::int32_t>& loopCounts) {
  using namespace link::status;
  // Mismatched lengths are reported first, so handles {5, 6} with loops {1} give
  // kSequenceArraysDiffer, while two empty lists pass this test and fail the next one.
  if (waveformHandles.size() != loopCounts.size()) return kSequenceArraysDiffer;
  // The upper bound keeps the later cast of the size to int32_t exact.
  if (loopCounts.empty() || loopCounts.size() > std::numeric_limits<std::int32_t>::max()) return kInvalidLoopCount;
  // Compared unsigned, so a negative loop count is refused too.
  const bool inRange = std::all_of(loopCounts.begin(), loopCounts.end(), [](std::int32_t loops) {
    // For example -1 becomes 4294967295 and 70000 stays 70000, both above 65535, so either value
    // refuses the whole sequence.
    return static_cast<std::uint32_t>(loops) <= kLoopCountMax;
  });
  return inRange ? kSuccess : kInvalidLoopCount;
}

}  // namespace

ImpFgenArbitrarySequence::ImpFgenArbitrarySequence(link::LinkSession& session, ImpFgenState& state)
    : CardAccess(session, state) {}

std::int32_t ImpFgenArbitrarySequence::Create(const std::vector<std::int32_t>& waveformHandles,
                                              const std::vector<std::int32_t>& loopCounts) {
  Trace("ImpFgenArbitrarySequence::Create");
  CheckInitialized();
  // Create returns a handle rather than a status, so a refusal is thrown through the session
  // instead of returned.
  if (const LinkStatus refused = CheckEntries(waveformHandles, loopCounts); refused != link::status::kSuccess) {
    ThrowStatus(Session(), refused);
  }
  const auto count = static_cast<std::int32_t>(loopCounts.size());
  // For a chunk with offset 2048 and count 904, the callback points both arrays at element 2048
  // and sends entries 2048 to 2951 of each list in one write, tagged with the allocation that
  // CreateStored passes in.
  return CreateStored(*this, kStore, count, kEntriesPerChunk, [&](std::int32_t allocation, const Chunk& chunk) {
    const std::int32_t* handles = waveformHandles.data() + chunk.offset;
    const std::int32_t* loops = loopCounts.data() + chunk.offset;
    Send(kStore.write, "%4 %4 %a4 %a4", &allocation, &chunk.offset, &chunk.count, &handles, &chunk.count, &loops);
  });
}

LinkStatus ImpFgenArbitrarySequence::Retrieve(std::int32_t handle, std::vector<std::int32_t>& waveformHandles,
                                              std::vector<std::int32_t>& loopCounts) {
  Trace("ImpFgenArbitrarySequence::Retrieve");
  CheckInitialized();
  return RetrieveStored(
      *this, kReadBack, handle, kEntriesPerChunk,
      [&](std::int32_t length) {
        // The lists are cleared here, once the length is known, so a reused vector ends with only
        // this sequence's entries.
        waveformHandles.clear();
        loopCounts.clear();
        ReserveFor(waveformHandles, length);
        ReserveFor(loopCounts, length);
      },
      [&] {
        // Decoded straight from the input buffer into the caller's lists.
        const std::size_t handlesBefore = waveformHandles.size();
        const std::size_t loopsBefore = loopCounts.size();
        // The codecs append decoded values directly to the caller's vectors, so the sizes taken
        // before the receive mark where this chunk began.
        link::RpcElementCodec handles = AppendedInt32s(waveformHandles);
        link::RpcElementCodec loops = AppendedInt32s(loopCounts);
        std::int32_t handleCount = 0;
        std::int32_t loopCount = 0;
        const LinkStatus status = Receive(kReadBack.read, "%4 %a4 %a4", &handleCount, &handles, &loopCount, &loops);
        // Entries come in pairs; two lists of different lengths are a malformed
        // reply, and a failed chunk adds nothing.
        const bool paired = waveformHandles.size() - handlesBefore == loopCounts.size() - loopsBefore;
        // Both lists go back to their sizes before this chunk, so earlier chunks survive: with
        // 2048 pairs held, a reply adding 100 handles but 99 loop counts leaves both lists at
        // 2048.
        if (status < 0 || !paired) {
          waveformHandles.resize(handlesBefore);
          loopCounts.resize(loopsBefore);
        }
        ReportFailure(status);
        // An unpaired reply is reported as an argument mismatch, on top of whatever status the
        // receive gave.
        if (!paired) Report(link::status::kRpcArgumentMismatch);
        return status;
      });
}

LinkStatus ImpFgenArbitrarySequence::Clear(std::int32_t handle) {
  return ClearStored(*this, "ImpFgenArbitrarySequence::Clear", kClear, handle);
}

LinkStatus ImpFgenArbitrarySequence::Configure(ChannelName channel, std::int32_t handle, double gain, double offset) {
  return ConfigureStored(*this, "ImpFgenArbitrarySequence::Configure", kConfigure, channel, handle, gain, offset);
}

LinkStatus ImpFgenArbitrarySequence::get_LengthMax(std::int32_t* val) { return Get(kGetLengthMax, val); }
LinkStatus ImpFgenArbitrarySequence::get_LengthMin(std::int32_t* val) { return Get(kGetLengthMin, val); }
LinkStatus ImpFgenArbitrarySequence::get_LoopCountMax(std::int32_t* val) { return Get(kGetLoopCountMax, val); }
LinkStatus ImpFgenArbitrarySequence::get_NumberSequencesMax(std::int32_t* val) {
  return Get(kGetNumberSequencesMax, val);
}

LinkStatus ImpFgenArbitrarySequence::GetList(std::vector<std::int32_t>& handles) {
  return ListStored(*this, "ImpFgenArbitrarySequence::GetList", kGetList, handles);
}

LinkStatus ImpFgenArbitrarySequence::get_AsyncAdvance(ChannelName ch, bool* val) {
  return Get(kGetAsyncAdvance, ch, val);
}
LinkStatus ImpFgenArbitrarySequence::put_AsyncAdvance(ChannelName ch, bool val) {
  return Put(kPutAsyncAdvance, ch, val);
}

}  // namespace qarn::fgen
