#include "support/SocketCallCounter.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace qarn::test {

namespace {
// Process-wide by nature: send() and recv() themselves are process-wide.
std::atomic<int> watchedFd{-1};
std::atomic<int> sends{0};
std::atomic<int> receives{0};

void Count(int fd, std::atomic<int>& calls) {
  if (fd == watchedFd) ++calls;
}
}  // namespace

SocketCallCounter::SocketCallCounter(int fd) {
  sends = 0;
  receives = 0;
  watchedFd = fd;
}

SocketCallCounter::~SocketCallCounter() { watchedFd = -1; }

int SocketCallCounter::Sends() const { return sends; }

int SocketCallCounter::Receives() const { return receives; }

}  // namespace qarn::test

// Exported, so that shared libraries of the program (the driver module) call them too.
extern "C" [[gnu::visibility("default")]] ssize_t send(int fd, const void* buffer, size_t length, int flags) {
  qarn::test::Count(fd, qarn::test::sends);
  return static_cast<ssize_t>(::syscall(SYS_sendto, fd, buffer, length, flags, nullptr, 0));
}

extern "C" [[gnu::visibility("default")]] ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  qarn::test::Count(fd, qarn::test::sends);
  return static_cast<ssize_t>(::syscall(SYS_sendmsg, fd, message, flags));
}

extern "C" [[gnu::visibility("default")]] ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  qarn::test::Count(fd, qarn::test::receives);
  return static_cast<ssize_t>(::syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr));
}
