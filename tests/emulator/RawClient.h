#pragma once
// A bare TCP client for tests of the emulator: it frames requests by hand
// and reads replies byte by byte, so that nothing of the driver is involved.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "emulator/wire/Frame.h"
#include "emulator/wire/Item.h"
#include "emulator/wire/MessageHeader.h"
#include "support/Eventually.h"
#include "util/fd/UniqueFd.h"

namespace qarn::test {

// The emulator's types by their own names, as in its tests.
using namespace emu;

using namespace std::chrono_literals;

struct Reply {
  std::uint8_t channel = 0;
  MessageHeader header;
  std::vector<std::uint8_t> data;
};

class RawClient {
 public:
  // Throws std::system_error when the connect fails.
  explicit RawClient(const std::string& host);

  // A request with the right sequence word and flags 1.
  void Send(std::uint8_t channel, std::uint32_t functionId, std::span<const std::uint8_t> payload = {});
  // A header frame with the given sequence word and flags, and a data frame
  // when `payload` is given.
  void SendHeader(std::uint8_t channel, std::uint32_t functionId, std::uint16_t sequence, std::uint16_t flags,
                  std::optional<std::vector<std::uint8_t>> payload);
  void SendBytes(std::span<const std::uint8_t> bytes);

  // Up to `count` bytes; fewer when the time-out passes or the peer closes.
  std::vector<std::uint8_t> ReadBytes(std::size_t count, std::chrono::milliseconds timeout = kPatience);
  std::optional<Frame> ReadFrame(std::chrono::milliseconds timeout = kPatience);
  // A header frame and, when its flags say so, the data frame. Throws
  // std::runtime_error when either does not arrive.
  Reply ReadReply(std::chrono::milliseconds timeout = kPatience);
  Reply Exchange(std::uint8_t channel, std::uint32_t functionId, std::span<const std::uint8_t> payload = {});
  // The reply's data decoded with `format`.
  Items Call(std::uint8_t channel, std::uint32_t functionId, const std::string& replyFormat,
             std::span<const std::uint8_t> payload = {});

  // True when nothing arrives within the time-out (the connection stays open).
  bool Silent(std::chrono::milliseconds timeout);
  // True when the peer closes the connection within the time-out.
  bool ClosedByPeer(std::chrono::milliseconds timeout = kPatience);
  void Close() { socket_.Reset(); }
  int Fd() const { return socket_.Fd(); }
  std::uint64_t FramesSent() const { return framesSent_; }

 private:
  util::UniqueFd socket_;
  std::uint64_t framesSent_ = 0;
};

}  // namespace qarn::test
