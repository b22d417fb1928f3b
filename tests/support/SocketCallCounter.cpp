/*
 * Counts send(), sendmsg() and recv() calls on one watched socket, or every such call from the
 * thread that made the counter, by defining all three over raw system calls and passing each
 * result through Counted. Both constructors reset all four shared counts before setting the watch,
 * and the destructor clears it. Empty calls and idle waits are told apart by errno and by whether
 * the call could block.
 */
#include "support/SocketCallCounter.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace qarn::test {

namespace {
// Process-wide by nature: send() and recv() themselves are process-wide.
std::atomic<int> watchedFd{-1};
// Per thread, so a ThisThread counter's destructor clears it only on the thread it runs on.
thread_local bool watchedThread = false;
std::atomic<int> sends{0};
std::atomic<int> receives{0};
std::atomic<int> emptyCalls{0};
std::atomic<int> idleWaits{0};

void Reset() {
  sends = 0;
  receives = 0;
  emptyCalls = 0;
  idleWaits = 0;
}

// Counts one call that returned `result`, keeping its errno.
ssize_t Counted(int fd, int flags, std::atomic<int>& calls, ssize_t result) {
  if (fd != watchedFd && !watchedThread) return result;
  // The system call has already run, since its result is an argument; errno is read first and
  // restored last because fcntl below may change it.
  const int error = errno;
  ++calls;
  if (result < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
    ++emptyCalls;
    // A call could wait only if neither MSG_DONTWAIT nor the socket's O_NONBLOCK is set.
    if ((flags & MSG_DONTWAIT) == 0 && (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0) ++idleWaits;
  }
  errno = error;
  return result;
}

}  // namespace

SocketCallCounter::SocketCallCounter(int fd) {
  Reset();
  watchedFd = fd;
}

SocketCallCounter::SocketCallCounter(ThisThread) {
  Reset();
  watchedThread = true;
}

SocketCallCounter::~SocketCallCounter() {
  watchedFd = -1;
  watchedThread = false;
}

int SocketCallCounter::Sends() const { return sends; }

int SocketCallCounter::Receives() const { return receives; }

int SocketCallCounter::EmptyCalls() const { return emptyCalls; }

int SocketCallCounter::IdleWaits() const { return idleWaits; }

}  // namespace qarn::test

// Exported, so that shared libraries of the program (the driver module) call them too.
extern "C" [[gnu::visibility("default")]] ssize_t send(int fd, const void* buffer, size_t length, int flags) {
  return qarn::test::Counted(fd, flags, qarn::test::sends,
                             static_cast<ssize_t>(::syscall(SYS_sendto, fd, buffer, length, flags, nullptr, 0)));
}

extern "C" [[gnu::visibility("default")]] ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  return qarn::test::Counted(fd, flags, qarn::test::sends,
                             static_cast<ssize_t>(::syscall(SYS_sendmsg, fd, message, flags)));
}

extern "C" [[gnu::visibility("default")]] ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  return qarn::test::Counted(
      fd, flags, qarn::test::receives,
      static_cast<ssize_t>(::syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr)));
}
