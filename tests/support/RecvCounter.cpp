/*
 * Counts recv() calls on one watched socket by defining recv() over the recvfrom system call with
 * no source address; making a counter zeroes the count and sets the watched descriptor, and its
 * destructor ends the watch.
 */
#include "support/RecvCounter.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace qarn::link::test {

namespace {
// Process-wide by nature: recv() itself is process-wide.
std::atomic<int> watchedFd{-1};
std::atomic<int> receives{0};
}  // namespace

RecvCounter::RecvCounter(int fd) {
  receives = 0;
  watchedFd = fd;
}

RecvCounter::~RecvCounter() { watchedFd = -1; }

int RecvCounter::Count() const { return receives; }

}  // namespace qarn::link::test

extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  if (fd == qarn::link::test::watchedFd) ++qarn::link::test::receives;
  return static_cast<ssize_t>(::syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr));
}
