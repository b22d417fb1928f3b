#pragma once
// Threads that call through a handle while the test closes it (a session,
// an interface-table cookie): each call either works on what the handle
// named or finds it gone, and no thread calls on for ever. The first call
// that goes wrong stops every thread, so that a fault costs one report and
// a moment, not an endless loop of reports.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qarn::test {

enum class Use { kWorked, kGone, kFailed };

// Starts `threads` threads that repeat `useOnce` (returning Use) until the
// handle is gone, lets them make `callsBeforeClose` calls, then runs `close`
// (true when it worked) and waits for them. False after any failure, so
// that a caller repeating rounds stops there.
template <class UseOnce, class Close>
bool UseWhileClosed(UseOnce useOnce, Close close, int threads = 3, int callsBeforeClose = 30) {
  std::atomic<bool> failed{false};
  std::atomic<int> calls{0};
  std::atomic<int> finished{0};
  {
    // A thread left running when this scope ends is stopped and joined.
    std::vector<std::jthread> users;
    for (int t = 0; t < threads; ++t) {
      users.emplace_back([&](const std::stop_token& stop) {
        while (!stop.stop_requested() && !failed) {
          ++calls;
          const Use use = useOnce();
          if (use == Use::kFailed) {
            failed = true;
          }
          if (use != Use::kWorked) {
            break;
          }
        }
        ++finished;
      });
    }
    while (calls < callsBeforeClose && finished < threads) {
      std::this_thread::yield();
    }
    if (!close()) {
      ADD_FAILURE() << "closing the handle failed";
      failed = true;
    }
    // Joined without a stop request: each thread ends only when it finds
    // the handle gone, or on a failure.
    for (std::jthread& user : users) {
      user.join();
    }
  }
  return !failed;
}

}  // namespace qarn::test
