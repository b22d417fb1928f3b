#pragma once
// A raw TCP peer for the RPC tests: it listens on a loopback address of the
// test's own (ephemeral port), accepts the driver's connections and moves
// exact bytes, so tests can see what goes over the wire.

#include <bit>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/Eventually.h"

namespace qarn::test {

using Bytes = std::vector<std::uint8_t>;

// A loopback address derived from the running test's name, so that tests
// run in parallel never listen on the same address.
std::string TestAddress(int variant = 0);

class LoopbackPeer {
 public:
  // The wait for what must come: generous, as only a failing test waits it out.
  static constexpr int kPatienceMs = std::chrono::milliseconds(kPatience).count();

  explicit LoopbackPeer(const std::string& address, int port = 0);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  const std::string& Address() const { return address_; }
  int Port() const { return port_; }
  // "address port channel", the three-field entry form.
  std::string Entry(int channel) const;

  // Accepts the next connection; false when none came in time.
  bool Accept(int timeoutMs = kPatienceMs);
  std::size_t Connections() const { return connections_.size(); }

  void Send(const Bytes& bytes, std::size_t connection = 0);
  // Sends in the background, `chunk` bytes at a time with a pause between.
  void SendSlowly(Bytes bytes, std::size_t chunk, int pauseMs, std::size_t connection = 0);
  // Exactly n bytes, or fewer when they do not come in time.
  Bytes Receive(std::size_t n, int timeoutMs = kPatienceMs, std::size_t connection = 0);
  // Whatever arrives within the wait.
  Bytes ReceiveAvailable(int waitMs = 50, std::size_t connection = 0);
  void Close(std::size_t connection = 0);

 private:
  std::string address_;
  int port_ = 0;
  int listener_ = -1;
  std::vector<int> connections_;
  std::vector<std::jthread> senders_;
};

// Wire pieces for building expected and injected bytes.
Bytes Be16(std::uint16_t value);
Bytes Be32(std::uint32_t value);
Bytes Join(std::initializer_list<Bytes> parts);
Bytes Frame(std::uint8_t channel, const Bytes& payload);
// A header frame payload with the sequence word for `frameCount` (masked).
Bytes HeaderPayload(std::uint32_t frameCount, std::uint16_t flags, std::uint32_t functionId);
// A reply header frame and, when data is given, its data frame.
Bytes Reply(std::uint8_t channel, std::uint32_t frameCount, std::uint32_t functionId, const Bytes& data);
Bytes ReplyWithoutData(std::uint8_t channel, std::uint32_t frameCount, std::uint32_t functionId);

// Array elements as they travel: each one big-endian, or with `halves` (for
// "%84") as two big-endian 32-bit halves, the lower-address half first.
static_assert(std::endian::native == std::endian::little, "WireElements reverses the bytes of each unit");

template <class E>
Bytes WireElements(const std::vector<E>& elements, bool halves = false) {
  const std::size_t unit = halves ? 4 : sizeof(E);
  Bytes wire;
  for (const E& element : elements) {
    const auto* memory = reinterpret_cast<const std::uint8_t*>(&element);
    for (std::size_t at = 0; at < sizeof(E); at += unit) {
      for (std::size_t i = unit; i-- > 0;) wire.push_back(memory[at + i]);
    }
  }
  return wire;
}

}  // namespace qarn::test
