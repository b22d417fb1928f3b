#include "link/rpc/RpcCall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "link/rpc/RpcByteOrder.h"
#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcMarshal.h"
#include "link/rpc/RpcOutgoingFrame.h"

namespace qarn::link {

namespace {

using namespace status;

constexpr std::uint16_t kHeaderHasData = 0x0001;
constexpr LinkStatus kHeaderItems = 3;
constexpr std::int32_t kHeaderLength = 8;

std::uint16_t SequenceWord(std::int32_t frameCount) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(frameCount) ^ kRpcSequenceMask);
}

// Whether a frame can wait in the output buffer. RpcWriteFrameHeader
// flushes when fewer than 5 bytes are free, so an exact fit does not count.
bool FitsOutputBuffer(const RpcConnection& connection, std::int64_t length) {
  return kRpcFrameHeaderSize + length < connection.OutputFree();
}

// A frame the output buffer cannot hold leaves at once, together with what
// the buffer holds, in one send.
LinkStatus SendLargeFrame(RpcHandle& handle, const RpcLink& link, const RpcSizedPayload& payload, std::int32_t length) {
  RpcConnection& connection = *link.connection;
  RpcOutgoingFrame frame(connection.outputScratch, link.channel, length);
  const LinkStatus items = payload.Pack(frame);
  if (items < 0) return items;
  connection.framesSent = RpcNextCount(connection.framesSent);
  const LinkStatus sent = RpcSendAfterBuffered(handle, connection, frame.Pieces());
  return sent < 0 ? sent : items;
}

// Frames a payload whose length the caller has already sized and checked.
LinkStatus WriteSizedFrame(RpcHandle& handle, std::int32_t link, const RpcSizedPayload& payload) {
  const RpcLink* target = handle.Link(link);
  if (target == nullptr) return kRpcUnknownIndex;
  const std::int64_t length = payload.total;
  if (!FitsOutputBuffer(*target->connection, length)) {
    return SendLargeFrame(handle, *target, payload, static_cast<std::int32_t>(length));
  }
  if (const LinkStatus written = RpcWriteFrameHeader(&handle, link, static_cast<std::int32_t>(length)); written < 0) {
    return written;
  }
  RpcPackOperation pack(handle, *target->connection);
  const LinkStatus items = payload.Pack(pack);
  handle.outputPending = true;
  return items;
}

// A request's header frame waits in the output buffer with its data frame or
// leaves with it; when the buffer cannot take the header frame, what the
// buffer holds goes first.
LinkStatus MakeRoomForHeader(RpcHandle& handle, std::int32_t link) {
  const RpcLink* target = handle.Link(link);
  if (target == nullptr) return kRpcUnknownIndex;
  if (target->connection->GivenUp()) return kRpcConnectionLost;
  if (FitsOutputBuffer(*target->connection, kHeaderLength)) return kSuccess;
  return RpcFlush(&handle);
}

// Sizes and checks the whole payload (format, types, sizes, null pointers,
// frame limit) before anything is written.
LinkStatus SizeFrame(RpcSizedPayload& payload) {
  const LinkStatus walked = payload.Size();
  if (walked < 0) return walked;
  return payload.total > kRpcFrameMax ? kRpcSizeNotSupported : kSuccess;
}

// Drops the data frame that follows an unmatched reply header.
LinkStatus DropDataFrame(RpcHandle& handle, std::int32_t link) {
  if (const LinkStatus selected = RpcSelectFrame(&handle, &link); selected < 0) return selected;
  return RpcSkipFrame(&handle);
}

// Unpacks the next frame of the link; with `ownLinkOnly`, frames of the
// link's connection that belong to other links are dropped on the way (a
// reply's data frame comes on its header's channel).
LinkStatus ReadFrameCounting(RpcHandle* handle, std::int32_t* link, const char* format, RpcArgList args,
                             std::int32_t* carried, bool ownLinkOnly = false) {
  for (std::int32_t wanted = *link;; *link = wanted) {
    if (const LinkStatus selected = RpcSelectFrame(handle, link); selected < 0) return selected;
    if (!ownLinkOnly || *link == wanted) break;
    if (const LinkStatus skipped = RpcSkipFrame(handle); skipped < 0) return skipped;
  }
  RpcUnpackOperation unpack(*handle, *handle->Link(*link)->connection);
  const LinkStatus items = RpcWalkFormat(format, args, unpack);
  if (carried != nullptr) *carried = unpack.Carried();
  return items;
}

// A reply without its data frame names the format's items and carries none.
void CountMissingItems(const char* format, RpcArgList args, RpcReplyItems* items) {
  if (items == nullptr) return;
  RpcCountOperation count;
  items->named = std::max<LinkStatus>(RpcWalkFormat(format, args, count), 0);
  items->carried = 0;
}

}  // namespace

LinkStatus RpcWriteFrame(RpcHandle* handle, std::int32_t link, const char* format, RpcArgList args) {
  if (handle == nullptr) return kRpcInvalidHandle;
  RpcSizedPayload payload(format, args);
  if (const LinkStatus sized = SizeFrame(payload); sized < 0) return sized;
  return WriteSizedFrame(*handle, link, payload);
}

LinkStatus RpcSendHeader(RpcHandle* handle, std::int32_t link, std::uint32_t functionId) {
  if (handle == nullptr) return kRpcInvalidHandle;
  const RpcLink* target = handle->Link(link);
  if (target == nullptr) return kRpcUnknownIndex;
  RpcConnection& connection = *target->connection;
  const std::uint16_t sequence = SequenceWord(connection.framesSent);
  // The header's shape is fixed: its bytes are written as they are, with no
  // format to walk.
  if (const LinkStatus room = MakeRoomForHeader(*handle, link); room < 0) return room;
  if (const LinkStatus written = RpcWriteFrameHeader(handle, link, kHeaderLength); written < 0) return written;
  std::uint8_t* out = connection.output.data() + connection.outputFill;
  RpcPutBigEndian(out, sequence);
  RpcPutBigEndian(out + 2, kHeaderHasData);
  RpcPutBigEndian(out + 4, functionId);
  connection.outputFill += kHeaderLength;
  handle->outputPending = true;
  return kHeaderItems;
}

LinkStatus RpcCallArgs(RpcHandle* handle, std::int32_t link, std::uint32_t functionId, const char* format,
                       RpcArgList args) {
  if (handle == nullptr) return kRpcInvalidHandle;
  if ((handle->flags & kRpcFlagNoIo) != 0) return kSuccess;
  // A request that cannot be framed must not leave its header frame behind.
  RpcSizedPayload payload(format, args);
  if (const LinkStatus sized = SizeFrame(payload); sized < 0) return sized;
  if (const LinkStatus room = MakeRoomForHeader(*handle, link); room < 0) return room;
  if (const LinkStatus header = RpcSendHeader(handle, link, functionId); header < 0) return header;
  return WriteSizedFrame(*handle, link, payload);
}

LinkStatus RpcReadFrame(RpcHandle* handle, std::int32_t* link, const char* format, RpcArgList args) {
  return ReadFrameCounting(handle, link, format, args, nullptr);
}

LinkStatus RpcReadReplyHeader(RpcHandle* handle, std::int32_t* link, std::uint16_t* flags, std::uint32_t replyId) {
  if (handle == nullptr) return kRpcInvalidHandle;
  if (link == nullptr || flags == nullptr) return kRpcUnknownIndex;
  const std::int32_t requested = *link;
  for (;;) {
    std::int32_t from = requested;
    if (const LinkStatus selected = RpcSelectFrame(handle, &from); selected < 0) return selected;
    *link = from;
    RpcConnection& connection = *handle->Link(from)->connection;
    if (connection.bytesLeft != kHeaderLength) {
      // A header frame of another length: what follows cannot be framed.
      connection.GiveUp();
      handle->readingLink = -1;
      return kRpcBadResponse;
    }
    // The header's shape is fixed: read as it is, with no format to walk.
    if (const LinkStatus filled = RpcFillPayload(*handle, connection, kHeaderLength); filled < 0) return filled;
    const std::uint8_t* header = connection.input.Data() + connection.inputPosition;
    const auto sequence = RpcGetBigEndian<std::uint16_t>(header);
    const auto headerFlags = RpcGetBigEndian<std::uint16_t>(header + 2);
    const auto functionId = RpcGetBigEndian<std::uint32_t>(header + 4);
    RpcConsumePayload(*handle, connection, kHeaderLength);
    *flags = headerFlags;
    if (sequence != SequenceWord(connection.framesReceived)) return kRpcBadResponse;
    // Replies carry no request number: function id and link are all there is.
    if (functionId == replyId && (requested < 0 || from == requested)) return kSuccess;
    if ((headerFlags & kHeaderHasData) != 0) {
      if (const LinkStatus dropped = DropDataFrame(*handle, from); dropped < 0) return dropped;
    }
    if ((handle->flags & kRpcFlagDropUnmatched) == 0) return kRpcResponseMismatch;
  }
}

LinkStatus RpcReplyArgs(RpcHandle* handle, std::int32_t* link, std::uint32_t replyId, const char* format,
                        RpcArgList args, RpcReplyItems* counted) {
  if (counted != nullptr) *counted = {};
  if (handle == nullptr) return kRpcInvalidHandle;
  if ((handle->flags & kRpcFlagNoIo) != 0) return kSuccess;
  std::uint16_t flags = 0;
  if (const LinkStatus header = RpcReadReplyHeader(handle, link, &flags, replyId); header < 0) return header;
  if ((flags & kHeaderHasData) == 0) {
    CountMissingItems(format, args, counted);
    return kSuccess;
  }
  std::int32_t carried = 0;
  const LinkStatus items = ReadFrameCounting(handle, link, format, args, &carried, true);
  if (counted != nullptr && items >= 0) *counted = {items, carried};
  // The next reply starts on a frame boundary, also when this one carried
  // more than its format covers (a newer firmware's extra fields, say).
  const LinkStatus skipped = RpcSkipFrame(handle);
  return items < 0 || skipped >= 0 ? items : skipped;
}

void RpcFreeArray(void* elements) { std::free(elements); }

std::string RpcTextFromArray(const void* elements, std::int32_t count) {
  if (elements == nullptr || count <= 0) return {};
  const auto* text = static_cast<const char*>(elements);
  return std::string(text, ::strnlen(text, static_cast<std::size_t>(count)));
}

}  // namespace qarn::link
