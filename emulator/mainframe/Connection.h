#pragma once
// One accepted TCP connection: reads request frames, checks their sequence
// words and flags, dispatches them in order and writes the replies with the
// faults that the rules ask for. Runs on its own thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "emulator/mainframe/Fault.h"
#include "emulator/mainframe/MainframeModules.h"
#include "emulator/mainframe/OutgoingReply.h"
#include "emulator/mainframe/RequestLog.h"
#include "emulator/wire/Frame.h"
#include "emulator/wire/MessageHeader.h"
#include "util/fd/UniqueFd.h"

namespace qarn::emu {

struct ConnectionServices {
  MainframeModules& modules;
  FaultRules& faults;
  RequestLog& log;
  int wakeFd;  // readable once the mainframe stops
};

class Connection {
 public:
  Connection(util::UniqueFd socket, ConnectionId id, ConnectionServices services);
  // Waits for the thread, which ends when the peer closes or the wake
  // descriptor becomes readable.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Finished() const { return finished_; }

 private:
  struct AwaitedData {
    std::uint8_t channel = 0;
    MessageHeader header;
  };

  void Run();
  bool ReadAvailable();
  bool HandleFrame(const Frame& frame);
  bool Serve(std::uint8_t channel, const MessageHeader& header, std::span<const std::uint8_t> payload);
  bool Deliver(OutgoingReply reply);
  bool Flush(std::chrono::microseconds byteGap = std::chrono::microseconds(-1));
  void CloseWithoutLosingOutput();
  void Violate(ViolationKind kind, std::uint8_t channel, std::string detail);

  util::UniqueFd socket_;
  const ConnectionId id_;
  ConnectionServices services_;
  FrameDecoder decoder_;
  std::vector<std::uint8_t> readBuffer_;
  // Frames counted per direction for the sequence words.
  std::uint64_t framesReceived_ = 0;
  std::uint64_t framesSent_ = 0;
  std::optional<AwaitedData> awaitingData_;
  // Replies not yet written: coalesced ones wait here until holdUntil_.
  std::vector<std::uint8_t> output_;
  std::optional<std::chrono::steady_clock::time_point> holdUntil_;
  bool reading_ = true;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace qarn::emu
