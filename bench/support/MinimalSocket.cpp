/*
 * Thin wrappers over IPv4 TCP sockets for the minimal clients. One connects with Nagle off and, if
 * asked, 0.25 s receive and send time-outs; loops transfer whole buffers or at least one byte. A
 * time-out or signal shows up as EAGAIN, EWOULDBLOCK or EINTR, which WaitAgain sorts out so that
 * each loop simply retries; only end-of-stream or another error stops it.
 */
#include "support/MinimalSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qarn::bench {
namespace {

// A bounded wait that ran out, or a signal: wait again.
bool WaitAgain() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

// Turns off Nagle's algorithm so small frames go out at once; a failing setsockopt is not
// reported.
void NoDelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int ConnectTo(const std::string& host, int port, Waits waits) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  NoDelay(fd);
  if (waits == Waits::kBounded) {
    // {0, 250'000} is 0 s and 250000 µs, the 0.25 s step.
    const timeval step{0, 250'000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &step, sizeof step);
  }
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &remote.sin_addr);
  // The host is parsed by inet_pton as a numeric IPv4 address; names are not resolved.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect to " + host);
  }
  return fd;
}

bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // MSG_WAITALL asks for the whole remainder, but a time-out or signal can return fewer bytes or
    // -1, so the loop moves on by what arrived and asks again.
    const ssize_t got = ::recv(fd, data, size, MSG_WAITALL);
    // A return of 0 is the peer closing the connection.
    if (got == 0 || (got < 0 && !WaitAgain())) return false;
    if (got > 0) {
      data += got;
      size -= static_cast<std::size_t>(got);
    }
  }
  return true;
}

std::size_t ReadSome(int fd, std::uint8_t* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::recv(fd, data, size, 0);
    if (got > 0) return static_cast<std::size_t>(got);
    // A time-out loops instead of returning, so callers see 0 only when the peer closed or the
    // socket failed.
    if (got == 0 || !WaitAgain()) return 0;
  }
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
    const ssize_t put = ::send(fd, data, size, MSG_NOSIGNAL);
    // Sending 0 bytes, or an error other than a time-out or signal, gives false.
    if (put <= 0 && !(put < 0 && WaitAgain())) return false;
    if (put > 0) {
      data += put;
      size -= static_cast<std::size_t>(put);
    }
  }
  return true;
}

}  // namespace qarn::bench
