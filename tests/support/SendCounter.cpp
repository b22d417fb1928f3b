/*
 * Counts send() and sendmsg() calls on one watched socket, both into one count, by defining them
 * over the sendto and sendmsg system calls. Making a counter zeroes the count and watches its
 * descriptor; destroying it sets the watch to -1, which no open socket has.
 */
#include "support/SendCounter.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qarn::link::test {

namespace {
// Process-wide by nature: send() itself is process-wide.
std::atomic<int> watchedFd{-1};
std::atomic<int> sends{0};
}  // namespace

SendCounter::SendCounter(int fd) {
  sends = 0;
  watchedFd = fd;
}

SendCounter::~SendCounter() { watchedFd = -1; }

int SendCounter::Count() const { return sends; }

}  // namespace qarn::link::test

extern "C" ssize_t send(int fd, const void* buffer, size_t length, int flags) {
  if (fd == qarn::link::test::watchedFd) ++qarn::link::test::sends;
  return static_cast<ssize_t>(::syscall(SYS_sendto, fd, buffer, length, flags, nullptr, 0));
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  if (fd == qarn::link::test::watchedFd) ++qarn::link::test::sends;
  return static_cast<ssize_t>(::syscall(SYS_sendmsg, fd, message, flags));
}
