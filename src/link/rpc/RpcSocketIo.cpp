/*
 * Connects, receives and sends on the TCP sockets of a handle's connections. Connects start
 * non-blocking and are polled together by RpcConnectAll. Each socket that connects is switched by
 * RpcUseBlockingWaits to blocking mode with per-step time-outs, and that sets blockingWaits, which
 * changes how RpcRecvAtLeast and RpcSendGathered wait. Both loops repeat steps of kRpcWaitStepMs,
 * charging idle steps to an optional RpcDeadline. They map errno through RpcMapSocketError into
 * the return value or the connection's status.
 */
#include "link/rpc/RpcSocketIo.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "link/rpc/RpcHandle.h"
#include "link/rpc/RpcSocketError.h"

namespace qarn::link {

namespace {

using namespace status;

LinkStatus LastSocketError() { return RpcMapSocketError(errno); }

// First IPv4 address of the host, or none.
bool ResolveIpv4(const std::string& host, std::int32_t port, sockaddr_in& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Only IPv4 stream results are asked for; a lookup failure is reported as no address.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
  for (const addrinfo* info = found; info != nullptr; info = info->ai_next) {
    if (info->ai_family == AF_INET && info->ai_addrlen >= sizeof(sockaddr_in)) {
      std::memcpy(&address, info->ai_addr, sizeof address);
      // The lookup is made without a service, so the port is set here in network order.
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      return true;
    }
  }
  return false;
}

LinkStatus PrepareSocket(int fd) {
  const int on = 1;
  // TCP_NODELAY sends small requests at once instead of holding them back to merge.
  if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) return LastSocketError();
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // Binding to port 0 of any local address lets the kernel pick the local endpoint.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return LastSocketError();
  const int fileFlags = ::fcntl(fd, F_GETFL);
  // Non-blocking, so connect returns at once and several connects can be polled together.
  if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags | O_NONBLOCK) != 0) return LastSocketError();
  return kSuccess;
}

LinkStatus SocketErrorOf(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the outcome of a finished non-blocking connect, and 0 means it succeeded.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return LastSocketError();
  return RpcMapSocketError(error);
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// The parts of `first` and `rest` that follow their first `sent` bytes.
std::size_t UnsentParts(RpcBytes first, std::span<const RpcBytes> rest, std::int32_t sent,
                        std::span<iovec, kRpcMaxSendParts> parts) {
  std::size_t count = 0;
  // Skips whole pieces covered by `sent`, starts the first partly sent piece at its offset, then
  // takes the rest whole. For example, with first of 10 bytes, one rest piece of 20 and sent 15,
  // first is skipped (sent becomes 5) and the piece gives one part of 15 bytes from offset 5.
  // Pieces past kRpcMaxSendParts are left out, and the caller's loop sends them on a later pass.
  const auto add = [&](RpcBytes piece) {
    if (count == parts.size()) return;
    if (sent >= piece.size) {
      sent -= piece.size;
      return;
    }
    parts[count++] = {const_cast<std::uint8_t*>(piece.data + sent), static_cast<std::size_t>(piece.size - sent)};
    sent = 0;
  };
  add(first);
  for (const RpcBytes& piece : rest) add(piece);
  return count;
}

// Sends what follows the first `sent` bytes of `first` and `rest`. One
// contiguous run (a small request) takes the plain send, which the kernel
// handles with less work than a gathered one.
ssize_t SendUnsent(int fd, RpcBytes first, std::span<const RpcBytes> rest, std::int32_t sent, int flags) {
  std::array<iovec, kRpcMaxSendParts> parts;
  msghdr message{};
  message.msg_iov = parts.data();
  message.msg_iovlen = UnsentParts(first, rest, sent, parts);
  if (message.msg_iovlen == 1) return ::send(fd, parts[0].iov_base, parts[0].iov_len, flags);
  return ::sendmsg(fd, &message, flags);
}

}  // namespace

LinkStatus RpcConnectSocket(RpcConnection& connection) {
  // Ports outside 1 to 65535 are refused before any lookup.
  if (connection.port < 1 || connection.port > 65535) return kRpcInvalidAddress;
  sockaddr_in address{};
  if (!ResolveIpv4(connection.host, connection.port, address)) return kRpcInvalidAddress;
  // RpcSocket closes the descriptor on each early return below; only the move into the connection
  // keeps it open.
  RpcSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
  if (!socket.IsOpen()) return LastSocketError();
  if (const LinkStatus prepared = PrepareSocket(socket.Fd()); prepared != kSuccess) return prepared;
  if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    connection.socket = std::move(socket);
    // An immediate connect is switched to blocking waits at once and never reaches the poll in
    // RpcConnectAll.
    return RpcUseBlockingWaits(connection);
  }
  // An interrupted non-blocking connect goes on in the background like EINPROGRESS.
  if (errno != EINPROGRESS && errno != EINTR) return LastSocketError();
  connection.socket = std::move(socket);
  return kRpcWouldBlock;
}

LinkStatus RpcConnectAll(RpcHandle& handle) {
  std::vector<RpcConnection*> waiting;
  for (auto& connection : handle.connections) {
    // kRpcWouldBlock is cleared to kSuccess here; the poll below writes the final outcome.
    connection->status = RpcConnectSocket(*connection);
    if (connection->status == kRpcWouldBlock) {
      connection->status = kSuccess;
      waiting.push_back(connection.get());
    }
  }
  // Bounded by the handle's time-out: a listener that never accepts would
  // otherwise hold the caller for the system's own connect time-out.
  RpcDeadline deadline(handle.timeout);
  std::int32_t connected = 0;
  std::vector<pollfd> fds;
  while (!waiting.empty()) {
    fds.clear();
    for (const RpcConnection* connection : waiting) fds.push_back({connection->socket.Fd(), POLLOUT, 0});
    const int ready = ::poll(fds.data(), fds.size(), kRpcWaitStepMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return LastSocketError();
    }
    if (ready == 0) {
      // Only a pass in which no socket became ready is charged, so time spent while connects keep
      // finishing does not count against the deadline.
      deadline.ChargeIdleWait();
      if (!deadline.Expired()) continue;
      for (RpcConnection* connection : waiting) {
        connection->status = kRpcConnectTimedOut;
        connection->socket.Close();
      }
      break;
    }
    std::vector<RpcConnection*> still;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (fds[i].revents == 0) {
        still.push_back(waiting[i]);
        continue;
      }
      waiting[i]->status = SocketErrorOf(fds[i].fd);
      if (waiting[i]->status == kSuccess) waiting[i]->status = RpcUseBlockingWaits(*waiting[i]);
      if (waiting[i]->status == kSuccess) {
        ++connected;
      } else {
        waiting[i]->socket.Close();
      }
    }
    waiting.swap(still);
  }
  // Counts only connections that waited. One that connected at once in RpcConnectSocket is not
  // included, and each failure shows only in that connection's status.
  return connected;
}

LinkStatus RpcUseBlockingWaits(RpcConnection& connection) {
  const int fd = connection.socket.Fd();
  const timeval step{0, kRpcWaitStepMs * 1000};
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &step, sizeof step) != 0) {
    return LastSocketError();
  }
  const int fileFlags = ::fcntl(fd, F_GETFL);
  // Clearing O_NONBLOCK lets recv and send wait by themselves within the time-outs just set.
  if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) return LastSocketError();
  connection.blockingWaits = true;
  return kSuccess;
}

LinkStatus RpcCloseSocket(RpcConnection* connection) {
  if (connection == nullptr) return kRpcInvalidHandle;
  connection->socket.Close();
  return kSuccess;
}

LinkStatus RpcWaitSocket(int fd, short events, RpcDeadline* deadline) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, kRpcWaitStepMs);
    if (ready > 0) return (entry.revents & POLLNVAL) != 0 ? kRpcInvalidSocket : 1;
    if (ready == 0) {
      if (deadline != nullptr) deadline->ChargeIdleWait();
      return 0;
    }
    if (errno != EINTR) return LastSocketError();
  }
}

std::int32_t RpcRecv(RpcConnection* connection, std::uint8_t* buffer, std::int32_t n, RpcDeadline* deadline) {
  if (connection == nullptr) return kRpcInvalidHandle;
  return RpcRecvAtLeast(*connection, buffer, n, n, deadline, false);
}

std::int32_t RpcRecvAtLeast(RpcConnection& connection, std::uint8_t* buffer, std::int32_t minimum, std::int32_t room,
                            RpcDeadline* deadline, bool waitFirst) {
  // There is nothing to wait for when minimum is 0 or negative, so no call is made.
  if (minimum < 1) return 0;
  // A connection marked given up, for example after the peer closed, fails without touching the
  // socket.
  if (connection.GivenUp()) return kRpcConnectionLost;
  const int fd = connection.socket.Fd();
  const bool blocking = connection.blockingWaits;
  std::int32_t received = 0;
  // Only the first pass follows waitFirst. Every later pass waits, since the pass before it left
  // fewer than minimum bytes.
  for (bool wait = waitFirst;; wait = true) {
    if (wait && !blocking) {
      const LinkStatus waited = RpcWaitSocket(fd, POLLIN, deadline);
      if (waited < 0) return waited;
    }
    // A waiting receive on a blocking socket is the wait itself: it returns
    // what has arrived as soon as anything has, or nothing after one step.
    const int flags = wait && blocking ? 0 : MSG_DONTWAIT;
    // Reads into what is left of room, so a pass may take more than minimum but never more than
    // room.
    const ssize_t got = ::recv(fd, buffer + received, static_cast<std::size_t>(room - received), flags);
    if (got > 0) {
      received += static_cast<std::int32_t>(got);
    } else if (got == 0) {
      // Closed by the peer: nothing more can come, so every later operation
      // on the connection fails at once.
      connection.GiveUp();
      return kRpcConnectionLost;
    } else if (WouldBlock(errno)) {
      // A blocking recv that timed out was an idle step. A non-blocking socket that waited was
      // already charged inside RpcWaitSocket.
      if (wait && blocking && deadline != nullptr) deadline->ChargeIdleWait();
    } else if (errno != EINTR) {
      return LastSocketError();
    }
    if (received >= minimum) return received;
    // On expiry the bytes so far are returned, possibly 0, without an error.
    if (deadline != nullptr && deadline->Expired()) return received;
  }
}

std::int32_t RpcSend(RpcConnection& connection, const std::uint8_t* buffer, std::int32_t n, RpcDeadline* deadline) {
  return RpcSendGathered(connection, {buffer, n}, {}, deadline);
}

std::int32_t RpcSendGathered(RpcConnection& connection, RpcBytes first, std::span<const RpcBytes> rest,
                             RpcDeadline* deadline) {
  const int fd = connection.socket.Fd();
  std::int32_t total = first.size;
  for (const RpcBytes& piece : rest) total += piece.size;
  std::int32_t sent = 0;
  while (sent < total) {
    // An expired deadline allows no wait, not even inside the send.
    const bool mayWait = deadline == nullptr || !deadline->Expired();
    // MSG_NOSIGNAL makes a send to a reset peer fail with EPIPE instead of raising SIGPIPE.
    const int flags = MSG_NOSIGNAL | (mayWait ? 0 : MSG_DONTWAIT);
    const ssize_t put = SendUnsent(fd, first, rest, sent, flags);
    if (put > 0) {
      sent += static_cast<std::int32_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && WouldBlock(errno)) {
      // Blocking sockets wait inside send, so no poll follows; without a deadline the loop keeps
      // trying.
      if (connection.blockingWaits && mayWait) {
        // The send itself waited one step for room and got none.
        if (deadline == nullptr) continue;
        deadline->ChargeIdleWait();
        if (!deadline->Expired()) continue;
        return sent;
      }
      // Wait for room instead of spinning; the wait counts against the deadline.
      if (deadline != nullptr && deadline->Expired()) return sent;
      // Only non-blocking sockets reach this poll, and a failed wait is kept in the connection's
      // status.
      const LinkStatus waited = RpcWaitSocket(fd, POLLOUT, deadline);
      if (waited >= 0) continue;
      connection.status = waited;
    } else {
      // A send that returns 0 counts as an unknown network error.
      connection.status = put < 0 ? LastSocketError() : kRpcUnknownNetworkError;
    }
    // Only a lost connection is returned as a status; other failures return the partial count and
    // leave the status for the caller.
    return connection.status == kRpcConnectionLost ? kRpcConnectionLost : sent;
  }
  return sent;
}

}  // namespace qarn::link
