#include "emulator/mainframe/OutgoingReply.h"

#include <algorithm>

#include "emulator/wire/ByteOrder.h"
#include "emulator/wire/Frame.h"
#include "emulator/wire/MessageHeader.h"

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

std::size_t Clamp(std::int64_t value, std::size_t high) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(value, 0, static_cast<std::int64_t>(high)));
}

// Texts lose their NUL: re-encode with the trailing zero byte of every "%a1"
// item dropped.
EncodedPayload WithoutNuls(const DispatchResult& result) {
  Items items = result.items;
  for (Item& item : items) {
    auto elements = item.Elements();
    if (!item.IsArray() || item.Size() != 1 || elements.empty() || elements.back() != 0) continue;
    elements.pop_back();
    item = Item::Array(1, std::move(elements));
  }
  return result.replyFormat.Encode(items);
}

std::vector<std::uint8_t> DataPayload(const DispatchResult& result, const FaultSet& faults) {
  EncodedPayload payload = faults.Has(FaultKind::kTextWithoutNul) ? WithoutNuls(result) : result.payload;
  std::vector<std::uint8_t>& bytes = payload.bytes;
  const bool huge = faults.Has(FaultKind::kHugeArrayCount);
  if (huge || faults.Has(FaultKind::kNegativeArrayCount)) {
    for (std::size_t offset : payload.arrayCountOffsets) {
      WriteBigEndian(std::span(bytes).subspan(offset, 4), huge ? 0x7FFFFFFFu : 0xFFFFFFFFu);
    }
  }
  if (const auto cut = faults.Value(FaultKind::kShortData, 1)) bytes.resize(bytes.size() - Clamp(*cut, bytes.size()));
  if (const auto extra = faults.Value(FaultKind::kLongData, 4)) {
    bytes.resize(bytes.size() + Clamp(*extra, kMaxPayload - bytes.size()));
  }
  return bytes;
}

MessageHeader ReplyHeader(std::uint32_t functionId, std::uint64_t framesSent, const FaultSet& faults) {
  MessageHeader header;
  header.sequence =
      static_cast<std::uint16_t>(SequenceWord(framesSent) + faults.Value(FaultKind::kWrongSequence, 1).value_or(0));
  header.flags = faults.Has(FaultKind::kHeaderWithoutData) ? 0 : kDataFollows;
  const auto otherId = faults.Value(FaultKind::kWrongFunctionId, static_cast<std::int64_t>(functionId) + 1);
  header.functionId = ReplyId(otherId ? static_cast<std::uint32_t>(*otherId) : functionId);
  return header;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& frame) {
  out.insert(out.end(), frame.begin(), frame.end());
}

}  // namespace

OutgoingReply BuildReply(const DispatchResult& result, std::uint32_t functionId, std::uint8_t channel,
                         std::uint64_t framesSent, const std::vector<Fault>& faults) {
  const FaultSet set(faults);
  OutgoingReply reply;
  if (set.Has(FaultKind::kDrop)) {
    reply.drop = true;
    return reply;
  }
  const auto onChannel = static_cast<std::uint8_t>(set.Value(FaultKind::kWrongChannel, channel + 1).value_or(channel));
  Append(reply.bytes, EncodeFrame(onChannel, EncodeMessageHeader(ReplyHeader(functionId, framesSent, set))));
  reply.frames = 1;
  const std::size_t headerFrameSize = reply.bytes.size();
  if (!set.Has(FaultKind::kHeaderWithoutData)) {
    Append(reply.bytes, EncodeFrame(onChannel, DataPayload(result, set)));
    reply.frames = 2;
  }
  if (set.Has(FaultKind::kBadMarker)) reply.bytes[0] = kFrameMarker + 1;
  if (set.Has(FaultKind::kBadLength)) reply.bytes[2] |= kLengthReservedBit >> 8;

  if (const auto ms = set.Value(FaultKind::kDelay, 100))
    reply.delay = std::chrono::milliseconds(std::max<std::int64_t>(0, *ms));
  if (const auto us = set.Value(FaultKind::kSplitBytes, 1000))
    reply.byteGap = std::chrono::microseconds(std::max<std::int64_t>(0, *us));
  if (const auto ms = set.Value(FaultKind::kCoalesce, 100))
    reply.hold = std::chrono::milliseconds(std::max<std::int64_t>(0, *ms));
  const auto middle = static_cast<std::int64_t>(headerFrameSize + (reply.bytes.size() - headerFrameSize) / 2);
  if (const auto bytes = set.Value(FaultKind::kCloseMidFrame, middle))
    reply.closeAfter = Clamp(*bytes, reply.bytes.size());
  reply.stopReading = set.Has(FaultKind::kStopReading);
  return reply;
}

}  // namespace qarn::emu
