#pragma once
// Waiting for what another thread or process does by itself (an emulator
// that notices a closed connection, a count that reaches its value). The
// bound only ends a test whose condition never holds, so it is generous: a
// loaded machine is slow, not wrong. A test that waits for something not to
// happen uses a short wait of its own instead.

#include <chrono>
#include <thread>

namespace qarn::test {

inline constexpr std::chrono::seconds kPatience{60};

// Polls `condition` until it holds or the time-out passes.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace qarn::test
