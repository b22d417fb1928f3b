#pragma once
// Socket primitives of one connection. Every wait lasts at most
// kRpcWaitStepMs: a receive or send on a connected socket that blocks with
// that time-out, else a poll; an idle wait is charged to the deadline when
// one is given (none: wait on). EINTR is retried everywhere.

#include <cstdint>
#include <span>

#include "link/rpc/RpcConnection.h"
#include "link/rpc/RpcDeadline.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

struct RpcHandle;

// 0, kRpcWouldBlock while the connect is under way, or a failure.
LinkStatus RpcConnectSocket(RpcConnection& connection);
// Connects every connection of the handle and waits until each one has
// finished or the handle's time-out has passed in idle waits (those left
// fail with 0xBAAD0010); each connection's status holds its outcome. Returns
// how many of the waited-for connections succeeded, or a failure of the wait.
LinkStatus RpcConnectAll(RpcHandle& handle);
LinkStatus RpcCloseSocket(RpcConnection* connection);
// Turns a connected socket into one whose receives and sends wait by
// themselves, each wait at most kRpcWaitStepMs.
LinkStatus RpcUseBlockingWaits(RpcConnection& connection);

// Receives until n bytes have arrived, the deadline expires (the bytes so far
// are returned) or a failure occurs.
std::int32_t RpcRecv(RpcConnection* connection, std::uint8_t* buffer, std::int32_t n, RpcDeadline* deadline);
// As RpcRecv, but takes up to `room` bytes that have already arrived while
// waiting for `minimum`; with waitFirst the first pass waits, else it only
// takes what is there.
std::int32_t RpcRecvAtLeast(RpcConnection& connection, std::uint8_t* buffer, std::int32_t minimum, std::int32_t room,
                            RpcDeadline* deadline, bool waitFirst);
struct RpcBytes {
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
};

// Sends all n bytes, waiting for room while the socket would block. Returns
// the bytes sent (fewer when the deadline expired or a send failed; the
// failure is in the connection's status) or kRpcConnectionLost.
std::int32_t RpcSend(RpcConnection& connection, const std::uint8_t* buffer, std::int32_t n, RpcDeadline* deadline);

// Pieces one sendmsg takes; more take more than one call.
inline constexpr std::size_t kRpcMaxSendParts = 16;

// Sends `first` and then the pieces of `rest` as one stream, with as few
// calls as the socket allows.
std::int32_t RpcSendGathered(RpcConnection& connection, RpcBytes first, std::span<const RpcBytes> rest,
                             RpcDeadline* deadline);

// One wait of at most kRpcWaitStepMs: 1 when the event came, 0 after an idle
// wait (charged to the deadline), or a failure.
LinkStatus RpcWaitSocket(int fd, short events, RpcDeadline* deadline);

}  // namespace qarn::link
