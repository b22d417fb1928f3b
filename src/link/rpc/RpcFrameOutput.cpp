#include <algorithm>
#include <cstring>

#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcSocketIo.h"

namespace qarn::link {

namespace {

using namespace status;

void DropSent(RpcConnection& connection, std::int32_t sent) {
  const std::int32_t rest = connection.outputFill - sent;
  if (rest > 0) std::memmove(connection.output.data(), connection.output.data() + sent, static_cast<std::size_t>(rest));
  connection.outputFill = std::max(rest, 0);
}

// Sends the connection's buffered output followed by `extra`. 0 when all
// went; kRpcTimeout when the peer did not take it in time; kRpcCheckEachNode
// when a send failed (the failure is in the connection's status).
LinkStatus SendBuffered(RpcConnection& connection, std::span<const RpcBytes> extra, RpcDeadline* deadline) {
  if (connection.GivenUp()) {
    connection.GiveUp();
    return kRpcConnectionLost;
  }
  connection.status = kRpcSendFailed;  // until it has all gone
  std::int32_t wanted = connection.outputFill;
  for (const RpcBytes& piece : extra) wanted += piece.size;
  const std::int32_t sent =
      RpcSendGathered(connection, {connection.output.data(), connection.outputFill}, extra, deadline);
  if (sent == kRpcConnectionLost) return kRpcConnectionLost;
  DropSent(connection, std::min(sent, connection.outputFill));
  if (sent == wanted) {
    connection.status = kSuccess;
    return kSuccess;
  }
  if (!extra.empty()) {
    // Part of a request stayed unsent and cannot be resumed: whatever went
    // next would no longer start on a frame boundary, so the connection is
    // given up rather than left out of step with the peer.
    const LinkStatus failure = connection.status;
    connection.GiveUp();
    connection.status = failure;
  }
  if (connection.status == kRpcSendFailed) {
    // Still unchanged: the deadline ran out while the peer did not read.
    connection.status = kRpcPartialSend;
    return kRpcTimeout;
  }
  return kRpcCheckEachNode;
}

}  // namespace

void RpcPutFrameHeader(std::uint8_t* header, std::uint8_t channel, std::int32_t length) {
  header[0] = kRpcFrameMarker;
  header[1] = channel;
  header[2] = static_cast<std::uint8_t>(length >> 8);
  header[3] = static_cast<std::uint8_t>(length);
}

LinkStatus RpcWriteFrameHeader(RpcHandle* handle, std::int32_t index, std::int32_t length) {
  if (handle == nullptr) return kRpcInvalidHandle;
  RpcLink* link = handle->Link(index);
  if (link == nullptr) return kRpcUnknownIndex;
  if (length < 0 || length > kRpcFrameMax) return kRpcSizeNotSupported;
  RpcConnection& connection = *link->connection;
  if (connection.OutputFree() < kRpcFrameHeaderSize + 1) {
    if (const LinkStatus flushed = RpcFlush(handle); flushed < 0) return flushed;
    if (connection.OutputFree() < kRpcFrameHeaderSize) return kRpcInternal;
  }
  RpcPutFrameHeader(connection.output.data() + connection.outputFill, link->channel, length);
  connection.outputFill += kRpcFrameHeaderSize;
  connection.framesSent = RpcNextCount(connection.framesSent);
  return kSuccess;
}

LinkStatus RpcFlush(RpcHandle* handle) {
  if (handle == nullptr) return kRpcInvalidHandle;
  if (!handle->outputPending) return kSuccess;
  handle->outputPending = false;
  RpcDeadline deadline(handle->timeout);
  return RpcFlushAll(*handle, &deadline);
}

LinkStatus RpcFlushAll(RpcHandle& handle, RpcDeadline* deadline) {
  LinkStatus result = kSuccess;
  for (auto& owned : handle.connections) {
    if (owned->outputFill == 0) continue;
    const LinkStatus sent = SendBuffered(*owned, {}, deadline);
    if (sent == kRpcConnectionLost || sent == kRpcTimeout) return sent;
    if (sent != kSuccess) result = sent;
  }
  return result;
}

LinkStatus RpcSendAfterBuffered(RpcHandle& handle, RpcConnection& connection, std::span<const RpcBytes> pieces) {
  RpcDeadline deadline(handle.timeout);
  return SendBuffered(connection, pieces, &deadline);
}

}  // namespace qarn::link
