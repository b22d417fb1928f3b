#pragma once
// Waiting, sending and pausing on non-blocking sockets, each of which gives up
// as soon as the wake descriptor becomes readable (the emulator stops).
#include <chrono>
#include <cstdint>
#include <span>

#include "util/fd/UniqueFd.h"

namespace qarn::emu {

enum class WaitResult { kReady, kTimedOut, kWoken, kFailed };

// `events` as for poll; a negative timeout waits without limit.
WaitResult WaitFor(int fd, short events, int wakeFd, std::chrono::milliseconds timeout);

// Sends all bytes; false when the connection failed or the wait was woken.
bool SendAll(int fd, std::span<const std::uint8_t> bytes, int wakeFd);

// Sleeps; false when woken first.
bool PauseFor(int wakeFd, std::chrono::microseconds duration);

// Level-triggered: once raised, every wait on it wakes at once.
class WakeSignal {
 public:
  WakeSignal();
  int Fd() const { return fd_.Fd(); }
  void Raise();

 private:
  util::UniqueFd fd_;
};

}  // namespace qarn::emu
