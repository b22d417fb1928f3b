/*
 * Counts poll() calls, either those that include one watched descriptor from any thread or every
 * call from the thread that made the counter, by defining poll() over the raw ppoll system call.
 * Making a counter zeroes the shared counts before it sets what is watched.
 */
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
// Per thread, so the destructor clears it only when it runs on the thread that made the counter.
thread_local bool watchedThread = false;
std::atomic<int> polls{0};
std::atomic<int> idlePolls{0};

bool Watched(const pollfd* fds, nfds_t count) {
  if (watchedThread) return true;
  for (nfds_t i = 0; i < count; ++i) {
    if (fds[i].fd == watchedFd) return true;
  }
  return false;
}
}  // namespace

PollCounter::PollCounter(int fd) {
  polls = 0;
  idlePolls = 0;
  watchedFd = fd;
}

PollCounter::PollCounter(ThisThread) {
  polls = 0;
  idlePolls = 0;
  watchedThread = true;
}

PollCounter::~PollCounter() {
  watchedFd = -1;
  watchedThread = false;
}

int PollCounter::Count() const { return polls; }

int PollCounter::IdleWaits() const { return idlePolls; }

}  // namespace qarn::test

// Exported, so that shared libraries of the program (the driver module) call it too.
extern "C" [[gnu::visibility("default")]] int poll(pollfd* fds, nfds_t count, int timeoutMs) {
  const bool watched = qarn::test::Watched(fds, count);
  // Milliseconds are split into seconds and nanoseconds, so 2500 ms gives {2, 500000000}; a
  // negative time-out passes no timespec, and ppoll then waits with no limit.
  timespec wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  const int ready = static_cast<int>(::syscall(SYS_ppoll, fds, count, timeoutMs < 0 ? nullptr : &wait, nullptr, 0));
  if (watched) {
    ++qarn::test::polls;
    // A time-out of zero only checks and never waits, so it is not an idle wait.
    if (ready == 0 && timeoutMs > 0) ++qarn::test::idlePolls;
  }
  return ready;
}
