#include "emulator/net/Listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <system_error>

#include "emulator/wire/Protocol.h"

namespace qarn::emu {
namespace {

constexpr int kBacklog = 64;
// Candidates 127.64.0.1 .. 127.127.255.254, away from the 127.0.x.y
// addresses that people and scripts pick by hand.
constexpr std::uint32_t kFirstCandidate = (127u << 24) | (64u << 16);
constexpr std::uint32_t kCandidateCount = 64u << 16;
constexpr std::uint32_t kMaxTries = 4096;

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::string AddressText(std::uint32_t address) {
  in_addr in{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

// Binds and listens; the error number when either fails. Without
// SO_REUSEADDR the bind fails while any other socket holds the address,
// which makes the pair atomic across processes.
int BindAndListen(int fd, const std::string& host, bool reuseAddress) {
  const int on = 1;
  if (reuseAddress && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return errno;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kPort);
  // Only loopback addresses: the emulator must not be reachable from outside.
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127) {
    return EINVAL;
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return errno;
  if (::listen(fd, kBacklog) != 0) return errno;
  return 0;
}

util::UniqueFd NewSocket(int receiveBufferBytes) {
  util::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.IsOpen()) Fail(errno, "socket");
  // Accepted connections inherit the buffer size.
  if (receiveBufferBytes > 0 &&
      ::setsockopt(fd.Fd(), SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes) != 0) {
    Fail(errno, "SO_RCVBUF");
  }
  return fd;
}

}  // namespace

Listener::Listener(const std::string& host, int receiveBufferBytes) {
  if (host.empty()) {
    ListenOnFreeLoopback(receiveBufferBytes);
    return;
  }
  fd_ = NewSocket(receiveBufferBytes);
  if (const int error = BindAndListen(fd_.Fd(), host, true)) Fail(error, "listen on " + host + ":7117");
  host_ = host;
}

// Parallel test processes race for addresses; the bind decides, so a random
// start only keeps the number of tries small.
void Listener::ListenOnFreeLoopback(int receiveBufferBytes) {
  const std::uint32_t start = std::random_device{}() % kCandidateCount;
  for (std::uint32_t attempt = 0; attempt < kMaxTries; ++attempt) {
    const std::uint32_t address = kFirstCandidate + (start + attempt) % kCandidateCount;
    if ((address & 0xFF) == 0 || (address & 0xFF) == 0xFF) continue;
    util::UniqueFd fd = NewSocket(receiveBufferBytes);
    if (BindAndListen(fd.Fd(), AddressText(address), false) != 0) continue;
    host_ = AddressText(address);
    fd_ = std::move(fd);
    return;
  }
  Fail(EADDRINUSE, "no free loopback address for port 7117");
}

void Listener::Refuse(bool refuse) {
  std::lock_guard lock(mutex_);
  if (refuse == refusing_) return;
  // On Linux, shutting down a listening socket drops its queue and leaves it
  // bound but not listening; listen() makes it listen again.
  if (refuse ? ::shutdown(fd_.Fd(), SHUT_RD) != 0 : ::listen(fd_.Fd(), kBacklog) != 0) {
    Fail(errno, refuse ? "stop listening" : "listen again");
  }
  refusing_ = refuse;
}

}  // namespace qarn::emu
