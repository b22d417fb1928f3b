/*
 * Implements a raw TCP test peer, plus the byte builders that tests compare its traffic against.
 * The constructor binds and listens, and with port 0 the kernel picks a port that getsockname
 * reads back. Accept appends each connection's descriptor, and every send or receive names a
 * connection by its index in that list, so Accept must come first. Receives wait with poll, so a
 * silent driver costs a timeout rather than a hang. SendSlowly leaves one background jthread per
 * call, and the destructor joins these before it closes any descriptor.
 */
#include "link/rpc/LoopbackPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

#include "link/rpc/RpcCall.h"

namespace qarn::test {

namespace {

// Any positive poll result counts as ready, including a hang-up; the recv that follows then
// returns 0, which ends the callers' loops.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  return ::poll(&entry, 1, timeoutMs) > 0;
}

// Loops because send may take only part of the buffer, and stops quietly on an error. MSG_NOSIGNAL
// turns a closed peer into an EPIPE error rather than a SIGPIPE.
void SendAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::send(fd, data, size, MSG_NOSIGNAL);
    if (put <= 0) return;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace

std::string TestAddress(int variant) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info == nullptr ? "none" : std::string(info->test_suite_name()) + "." + info->name();
  const std::size_t hash = std::hash<std::string>{}(name) + static_cast<std::size_t>(variant) * 7919;
  // Maps the hash into 127.31.x.y, with x in 1..250 and y in 2..251. For example, hash 1000 gives
  // x = 1000 % 250 + 1 = 1 and y = 4 % 250 + 2 = 6, so the address is 127.31.1.6.
  return "127.31." + std::to_string(hash % 250 + 1) + "." + std::to_string((hash / 250) % 250 + 2);
}

LoopbackPeer::LoopbackPeer(const std::string& address, int port) : address_(address) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(listener_, 16) != 0) {
    throw std::runtime_error("cannot listen on " + address);
  }
  socklen_t length = sizeof local;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length);
  port_ = ntohs(local.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
  // Clearing the jthreads first means that no sender is still writing to a descriptor when the
  // loop below closes it.
  senders_.clear();  // joins
  for (int fd : connections_) ::close(fd);
  ::close(listener_);
}

std::string LoopbackPeer::Entry(int channel) const {
  return address_ + " " + std::to_string(port_) + " " + std::to_string(channel);
}

bool LoopbackPeer::Accept(int timeoutMs) {
  if (!WaitFor(listener_, POLLIN, timeoutMs)) return false;
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  connections_.push_back(fd);
  return true;
}

void LoopbackPeer::Send(const Bytes& bytes, std::size_t connection) {
  SendAll(connections_.at(connection), bytes.data(), bytes.size());
}

void LoopbackPeer::SendSlowly(Bytes bytes, std::size_t chunk, int pauseMs, std::size_t connection) {
  const int fd = connections_.at(connection);
  // The bytes are moved into the thread and the descriptor is captured by value, so the caller's
  // vector need not outlive the call. Each chunk waits out the pause before it goes, and the last
  // chunk may be shorter: 2500 bytes in chunks of 1000 go out as 1000, 1000 and 500.
  senders_.emplace_back([fd, bytes = std::move(bytes), chunk, pauseMs] {
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
      SendAll(fd, bytes.data() + at, std::min(chunk, bytes.size() - at));
    }
  });
}

Bytes LoopbackPeer::Receive(std::size_t n, int timeoutMs, std::size_t connection) {
  const int fd = connections_.at(connection);
  Bytes bytes(n);
  std::size_t got = 0;
  // Each wait gets the full timeout again, so the total time can exceed timeoutMs. When time runs
  // out or the peer closes, the resize below returns only what arrived.
  while (got < n && WaitFor(fd, POLLIN, timeoutMs)) {
    const ssize_t read = ::recv(fd, bytes.data() + got, n - got, 0);
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

Bytes LoopbackPeer::ReceiveAvailable(int waitMs, std::size_t connection) {
  const int fd = connections_.at(connection);
  Bytes bytes;
  std::uint8_t chunk[4096];
  // Keeps reading for as long as more bytes arrive within waitMs of the previous read; the result
  // is empty if nothing comes.
  while (WaitFor(fd, POLLIN, waitMs)) {
    const ssize_t read = ::recv(fd, chunk, sizeof chunk, 0);
    if (read <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + read);
  }
  return bytes;
}

void LoopbackPeer::Close(std::size_t connection) {
  ::close(connections_.at(connection));
  // The slot is kept and marked -1 instead of being erased, so the indices of later connections
  // stay the same.
  connections_.at(connection) = -1;
}

Bytes Be16(std::uint16_t value) { return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}; }

Bytes Be32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Frame(std::uint8_t channel, const Bytes& payload) {
  // Frame layout: marker 0xB6, the channel, the payload length as a 16-bit big-endian value, then
  // the payload. For example, Frame(5, Be32(7)) gives B6 05 00 04 00 00 00 07.
  return Join({{0xB6, channel}, Be16(static_cast<std::uint16_t>(payload.size())), payload});
}

Bytes HeaderPayload(std::uint32_t frameCount, std::uint16_t flags, std::uint32_t functionId) {
  // The low 16 bits of the frame count are XORed with kRpcSequenceMask. The payload is 8 bytes, so
  // a header frame is 12 bytes in all.
  const auto sequence = static_cast<std::uint16_t>((frameCount & 0xFFFF) ^ link::kRpcSequenceMask);
  return Join({Be16(sequence), Be16(flags), Be32(functionId)});
}

Bytes Reply(std::uint8_t channel, std::uint32_t frameCount, std::uint32_t functionId, const Bytes& data) {
  // Flag 1 marks a header that a data frame follows; ReplyWithoutData sends flag 0 and no data
  // frame.
  return Join({Frame(channel, HeaderPayload(frameCount, 1, functionId)), Frame(channel, data)});
}

Bytes ReplyWithoutData(std::uint8_t channel, std::uint32_t frameCount, std::uint32_t functionId) {
  return Frame(channel, HeaderPayload(frameCount, 0, functionId));
}

}  // namespace qarn::test
