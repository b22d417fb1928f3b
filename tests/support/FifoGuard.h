#pragma once
// Runs a call that must not wait on a FIFO. A call still running after the
// limit (generous: a call that does not wait returns long before it, however
// loaded the machine) is a test failure, and the FIFO is then held open at
// both ends until the call returns, so that a call that does wait fails the
// test instead of hanging it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>

#include "support/Eventually.h"

namespace qarn::test {

template <class Call>
auto WithoutWaitingOn(const std::filesystem::path& fifo, Call call, std::chrono::milliseconds limit = kPatience) {
  using namespace std::chrono_literals;
  auto running = std::async(std::launch::async, std::move(call));
  if (running.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "the call waits on " << fifo;
    // A writer let through may write after the test's reader has gone.
    std::signal(SIGPIPE, SIG_IGN);
    do {
      // Both ends at once: a waiting open of either end goes on, and a read
      // meets the end of the file once the end is closed again.
      const int both = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      std::this_thread::sleep_for(10ms);
      if (both >= 0) ::close(both);
    } while (running.wait_for(10ms) != std::future_status::ready);
  }
  return running.get();
}

}  // namespace qarn::test
