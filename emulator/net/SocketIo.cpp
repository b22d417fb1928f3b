/*
 * Each helper polls a socket together with the eventfd of a WakeSignal, so one Raise ends every
 * wait in progress. WaitFor loops over poll and recomputes the time left after EINTR. SendAll
 * writes without blocking and waits for POLLOUT only when the send buffer is full. PauseFor is a
 * WaitFor with no socket. The eventfd counter is never read back, so it stays readable once
 * raised.
 */
#include "emulator/net/SocketIo.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>

namespace qarn::emu {

WaitResult WaitFor(int fd, short events, int wakeFd, std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, events, 0}};
  // A negative fd polls only the wake descriptor; PauseFor relies on this.
  const nfds_t count = fd >= 0 ? 2 : 1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int waitMs = -1;
    if (timeout.count() >= 0) {
      // Rounded up so that a wait never ends before the deadline: 0.4 ms left becomes 1 ms, not 0.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      waitMs = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    }
    const int ready = ::poll(fds, count, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return WaitResult::kFailed;
    // Checked before the socket, so a wake takes precedence even when the socket became ready too.
    if (fds[0].revents != 0) return WaitResult::kWoken;
    if (ready == 0) return WaitResult::kTimedOut;
    return WaitResult::kReady;
  }
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes, int wakeFd) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of SIGPIPE.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // Waits without limit, so only socket readiness, a poll failure or a wake can end it.
    if (WaitFor(fd, POLLOUT, wakeFd, std::chrono::milliseconds(-1)) != WaitResult::kReady) return false;
  }
  return true;
}

bool PauseFor(int wakeFd, std::chrono::microseconds duration) {
  if (duration.count() <= 0) return true;
  // poll counts in milliseconds; shorter pauses are rounded up.
  return WaitFor(-1, 0, wakeFd, std::chrono::ceil<std::chrono::milliseconds>(duration)) == WaitResult::kTimedOut;
}

WakeSignal::WakeSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!fd_.IsOpen()) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void WakeSignal::Raise() {
  const std::uint64_t one = 1;
  while (::write(fd_.Fd(), &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace qarn::emu
