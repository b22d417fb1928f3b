#pragma once
// An emulated mq5400 mainframe: its controller (channel 0) and function
// generator cards in slots 1..99, served over TCP on port 7117 of a loopback
// address, one thread per connection.
//
// Typical test use:
//   qarn::emu::Mainframe mainframe({.cards = {{2, "mq5400_7108"}, {5, "mq5400_7104"}}});
//   mainframe.Start();                    // picks a free 127.x.y.z address
//   Connect to mainframe.Host() ...       // e.g. "TCPIP::" + Host() + "::INSTR"
//   EXPECT_THAT(mainframe.Violations(), IsEmpty());
// The destructor stops the mainframe and joins its threads.
//
// Hooks, all safe to call from any thread while the mainframe runs:
// - Request log: Requests() lists every request received (connection, channel,
//   function id, data payload) in arrival order; FunctionIds() just the ids;
//   WaitForRequests(n, timeout) waits until n are logged; ClearLog() empties
//   the log and the violations. MainframeOptions::onRequest sees each request
//   as it arrives (on the connection's thread).
// - Violations(): every protocol fault of a client: a request header whose
//   sequence word is not (frames received before it) ^ 0x5AC3, flags other
//   than 1, a header frame not of 8 bytes, a data frame on another channel, a
//   payload that does not match the function's request format, a broken
//   frame. A correct client leaves it empty.
// - State out of band: WithCard(slot, f) runs f(CardState&) under the lock
//   (settings, generation, memory, configurations, calibration sets, errors,
//   claim); shortcuts PushInstrumentError, SetGenerating, Generating,
//   Setting, ClaimHolder; WithController(f) for the controller.
// - Faults (see Fault.h for the kinds and their values): FaultFunction(id, f)
//   hits every reply to that id, FaultNextReplies(n, f) the next n replies,
//   InjectFault(rule) both at once; ClearFaults() ends them.
//   RefuseConnections(true) makes connects fail with "connection refused"
//   while the address stays reserved; false accepts again. For kStopReading,
//   a small MainframeOptions::receiveBufferBytes makes a client's sends block soon.
// - ConnectionCount(): connections currently open.
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "emulator/card/CardFunctions.h"
#include "emulator/mainframe/Connection.h"
#include "emulator/mainframe/Fault.h"
#include "emulator/mainframe/MainframeModules.h"
#include "emulator/mainframe/RequestLog.h"
#include "emulator/net/Listener.h"
#include "emulator/net/SocketIo.h"

namespace qarn::emu {

struct MainframeOptions {
  std::string host{};  // loopback address to listen on; empty picks a free one
  std::vector<CardSlot> cards{};
  int lastSlot = 12;  // slots above it report module type -2
  std::string firmwareRevision = "A.02.07";
  // What every card checks before it writes a calibration set.
  std::int32_t calibrationPassword = kDefaultCalibrationPassword;
  int receiveBufferBytes = 0;  // SO_RCVBUF of accepted connections; 0 keeps the default
  RequestLog::Observer onRequest{};
  // Requests (and violations) kept for Requests(); a long-running program
  // that only observes sets 0.
  std::size_t requestLogCapacity = RequestLog::kDefaultCapacity;
  CardFunctions cardFunctions = DefaultCardFunctions();
};

class Mainframe {
 public:
  // Throws std::invalid_argument for a bad card list; does not listen yet.
  explicit Mainframe(MainframeOptions options);
  ~Mainframe();
  Mainframe(const Mainframe&) = delete;
  Mainframe& operator=(const Mainframe&) = delete;

  // Starts listening and serving; throws std::system_error when the address
  // cannot be had. Start after Stop listens again (a picked address may change).
  void Start();
  // Closes every connection and the listener; claims are dropped.
  void Stop();
  bool Running() const { return acceptor_.joinable(); }
  // The address text, such as "127.64.3.17"; valid once started.
  const std::string& Host() const { return host_; }

  std::vector<RequestRecord> Requests() const { return log_.Requests(); }
  std::vector<std::uint32_t> FunctionIds() const;
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    return log_.WaitForRequests(count, timeout);
  }
  std::vector<Violation> Violations() const { return log_.Violations(); }
  void ClearLog() { log_.Clear(); }

  // Throws std::out_of_range when the slot holds no card.
  template <class F>
  decltype(auto) WithCard(int slot, F&& f) {
    return modules_.WithCard(slot, std::forward<F>(f));
  }
  template <class F>
  decltype(auto) WithController(F&& f) {
    return modules_.WithController(std::forward<F>(f));
  }
  void PushInstrumentError(int slot, std::int32_t code);
  void SetGenerating(int slot, bool generating);
  bool Generating(int slot);
  Item Setting(int slot, std::string_view key, int channel = 0);
  ConnectionId ClaimHolder(int slot);

  void InjectFault(const FaultRule& rule) { faults_.Add(rule); }
  void FaultFunction(std::uint32_t functionId, Fault fault) { faults_.Add({fault, functionId, std::nullopt}); }
  void FaultNextReplies(int replies, Fault fault) { faults_.Add({fault, std::nullopt, replies}); }
  void ClearFaults() { faults_.Clear(); }
  void RefuseConnections(bool refuse);

  std::size_t ConnectionCount() const;

 private:
  void Accept();
  void AcceptOne();

  MainframeOptions options_;
  std::string host_;
  MainframeModules modules_;
  FaultRules faults_;
  RequestLog log_;
  std::unique_ptr<WakeSignal> wake_;
  std::unique_ptr<Listener> listener_;
  mutable std::mutex connectionsMutex_;
  std::list<std::unique_ptr<Connection>> connections_;
  ConnectionId nextConnection_ = 1;
  std::thread acceptor_;
};

}  // namespace qarn::emu
