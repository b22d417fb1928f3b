/*
 * Turns a dispatch result and the faults taken for it into the bytes of one reply. The header
 * frame and the data frame's frame header are written into headroom the result already reserves.
 * The data payload is altered in place by the data faults, and the finished bytes may get marker
 * or length damage. Timing faults are not applied here but handed on as delay, byte gap, hold and
 * close point for the connection to act on. FaultSet looks faults up by kind, so only the first
 * fault of each kind counts.
 */
#include "emulator/mainframe/OutgoingReply.h"

#include <algorithm>

#include "emulator/wire/ByteOrder.h"
#include "emulator/wire/Frame.h"
#include "emulator/wire/MessageHeader.h"
#include "emulator/wire/Protocol.h"

namespace qarn::emu {
namespace {

class FaultSet {
 public:
  explicit FaultSet(const std::vector<Fault>& faults) : faults_(faults) {}

  bool Has(FaultKind kind) const { return Find(kind) != nullptr; }
  // Empty when the fault is absent; else its value, or `fallback` when it has none.
  std::optional<std::int64_t> Value(FaultKind kind, std::int64_t fallback) const {
    const Fault* fault = Find(kind);
    if (fault == nullptr) return std::nullopt;
    return fault->value.value_or(fallback);
  }

 private:
  const Fault* Find(FaultKind kind) const {
    const auto found = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& f) { return f.kind == kind; });
    return found == faults_.end() ? nullptr : &*found;
  }
  const std::vector<Fault>& faults_;
};

// Negative values become 0 and large ones are capped, so Clamp(-3, 10) is 0 and Clamp(25, 10) is
// 10.
std::size_t Clamp(std::int64_t value, std::size_t high) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(value, 0, static_cast<std::int64_t>(high)));
}

// Texts lose their NUL: the trailing zero byte of every "%a1" item goes, its
// count shrinks and the counts after it move up.
void DropNuls(const Format& format, EncodedPayload& payload) {
  std::vector<std::uint8_t>& bytes = payload.bytes;
  std::size_t dropped = 0;
  std::size_t array = 0;
  for (const ItemSpec& spec : format.Specs()) {
    if (!spec.array) continue;
    // Each offset shifts down by the number of bytes already dropped before it.
    std::size_t& offset = payload.arrayCountOffsets[array++];
    offset -= dropped;
    const auto countBytes = std::span(bytes).subspan(offset, kArrayCountSize);
    const std::uint64_t count = ReadBigEndian(countBytes);
    // last is the final element byte; for a count of 3 it is the third byte after the count field.
    const std::size_t last = offset + kArrayCountSize + count - 1;
    // Only one-byte arrays that end in a zero byte lose a byte. Empty arrays and wider elements
    // are left alone.
    if (spec.size != 1 || count == 0 || bytes[last] != 0) continue;
    WriteBigEndian(countBytes, count - 1);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(last));
    ++dropped;
  }
}

// The data frame's payload, with its faults, after the result's headroom.
void ApplyDataFaults(const Format& format, EncodedPayload& payload, const FaultSet& faults) {
  if (faults.Has(FaultKind::kTextWithoutNul)) DropNuls(format, payload);
  std::vector<std::uint8_t>& bytes = payload.bytes;
  const bool huge = faults.Has(FaultKind::kHugeArrayCount);
  if (huge || faults.Has(FaultKind::kNegativeArrayCount)) {
    // When both count faults are present, the huge count wins.
    for (std::size_t offset : payload.arrayCountOffsets) {
      WriteBigEndian(std::span(bytes).subspan(offset, kArrayCountSize), huge ? 0x7FFFFFFFu : 0xFFFFFFFFu);
    }
  }
  if (const auto cut = faults.Value(FaultKind::kShortData, 1)) {
    // The cut is capped at the payload size, so at most the whole data payload goes.
    bytes.resize(bytes.size() - Clamp(*cut, payload.PayloadSize()));
  }
  if (const auto extra = faults.Value(FaultKind::kLongData, 4)) {
    // Added bytes are zeros and are capped, so the data payload never exceeds kMaxPayload.
    bytes.resize(bytes.size() + Clamp(*extra, kMaxPayload - payload.PayloadSize()));
  }
}

MessageHeader ReplyHeader(std::uint32_t functionId, std::uint64_t framesSent, const FaultSet& faults) {
  MessageHeader header;
  header.sequence =
      static_cast<std::uint16_t>(SequenceWord(framesSent) + faults.Value(FaultKind::kWrongSequence, 1).value_or(0));
  header.flags = faults.Has(FaultKind::kHeaderWithoutData) ? 0 : kDataFollows;
  // Without the fault otherId is empty and the request's own id is used. ReplyId is applied to the
  // chosen id in both cases.
  const auto otherId = faults.Value(FaultKind::kWrongFunctionId, static_cast<std::int64_t>(functionId) + 1);
  header.functionId = ReplyId(otherId ? static_cast<std::uint32_t>(*otherId) : functionId);
  return header;
}

}  // namespace

OutgoingReply BuildReply(DispatchResult result, std::uint32_t functionId, std::uint8_t channel,
                         std::uint64_t framesSent, const std::vector<Fault>& faults) {
  const FaultSet set(faults);
  OutgoingReply reply;
  // A dropped reply ignores all other faults and builds zero frames.
  if (set.Has(FaultKind::kDrop)) {
    reply.drop = true;
    return reply;
  }
  // The value is cast to 8 bits, so the default for channel 255 wraps to 0.
  const auto onChannel = static_cast<std::uint8_t>(set.Value(FaultKind::kWrongChannel, channel + 1).value_or(channel));
  // Both frames are written around the payload in the result's headroom, so
  // that the payload is not copied again on its way to the connection.
  EncodedPayload& payload = result.payload;
  const std::span<std::uint8_t> headerFrame = std::span(payload.bytes).first(kFrameHeaderSize + kMessageHeaderSize);
  WriteFrameHeader(headerFrame, onChannel, kMessageHeaderSize);
  const auto header = EncodeMessageHeader(ReplyHeader(functionId, framesSent, set));
  std::copy(header.begin(), header.end(), headerFrame.begin() + kFrameHeaderSize);
  const std::size_t headerFrameSize = headerFrame.size();
  reply.frames = 1;
  if (set.Has(FaultKind::kHeaderWithoutData)) {
    // Only the header frame remains, and frames stays 1, so the send counter advances by one.
    payload.bytes.resize(headerFrameSize);
  } else {
    ApplyDataFaults(result.replyFormat, payload, set);
    // The data frame header is written after the data faults, so its length matches the shortened
    // or lengthened payload.
    WriteFrameHeader(std::span(payload.bytes).subspan(headerFrameSize, kFrameHeaderSize), onChannel,
                     payload.PayloadSize());
    reply.frames = 2;
  }
  reply.bytes = std::move(payload.bytes);
  // Both byte faults hit the first frame: byte 0 is its marker, and byte 2 receives the top bit of
  // the length.
  if (set.Has(FaultKind::kBadMarker)) reply.bytes[0] = kFrameMarker + 1;
  if (set.Has(FaultKind::kBadLength)) reply.bytes[2] |= kLengthReservedBit >> 8;

  if (const auto ms = set.Value(FaultKind::kDelay, 100))
    reply.delay = std::chrono::milliseconds(std::max<std::int64_t>(0, *ms));
  if (const auto us = set.Value(FaultKind::kSplitBytes, 1000))
    reply.byteGap = std::chrono::microseconds(std::max<std::int64_t>(0, *us));
  if (const auto ms = set.Value(FaultKind::kCoalesce, 100))
    reply.hold = std::chrono::milliseconds(std::max<std::int64_t>(0, *ms));
  // The default close point is the header frame plus half of the rest; a 20-byte header frame
  // followed by 40 bytes gives 40.
  const auto middle = static_cast<std::int64_t>(headerFrameSize + (reply.bytes.size() - headerFrameSize) / 2);
  if (const auto bytes = set.Value(FaultKind::kCloseMidFrame, middle))
    reply.closeAfter = Clamp(*bytes, reply.bytes.size());
  reply.stopReading = set.Has(FaultKind::kStopReading);
  return reply;
}

}  // namespace qarn::emu
