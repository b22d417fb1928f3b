#include "support/PollCounter.h"

#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace qarn::test {

namespace {
// Process-wide by nature: poll() itself is process-wide.
std::atomic<int> watchedFd{-1};
std::atomic<int> polls{0};
}  // namespace

PollCounter::PollCounter(int fd) {
  polls = 0;
  watchedFd = fd;
}

PollCounter::~PollCounter() { watchedFd = -1; }

int PollCounter::Count() const { return polls; }

}  // namespace qarn::test

// Exported, so that shared libraries of the program (the driver module) call it too.
extern "C" [[gnu::visibility("default")]] int poll(pollfd* fds, nfds_t count, int timeoutMs) {
  for (nfds_t i = 0; i < count; ++i) {
    if (fds[i].fd == qarn::test::watchedFd) {
      ++qarn::test::polls;
      break;
    }
  }
  timespec wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  return static_cast<int>(::syscall(SYS_ppoll, fds, count, timeoutMs < 0 ? nullptr : &wait, nullptr, 0));
}
