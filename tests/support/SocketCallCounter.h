#pragma once
// Counts the send(), sendmsg() and recv() calls this process makes on one
// socket, or that one thread makes. The program that links this file
// defines those functions itself, so the library's calls land here and go
// on to the kernel unchanged.

namespace qarn::test {

class SocketCallCounter {
 public:
  // Starts the counts at zero and watches fd, on any thread, until the
  // counter goes.
  explicit SocketCallCounter(int fd);
  // The same for every socket the thread making the counter uses.
  struct ThisThread {};
  explicit SocketCallCounter(ThisThread);
  ~SocketCallCounter();
  SocketCallCounter(const SocketCallCounter&) = delete;
  SocketCallCounter& operator=(const SocketCallCounter&) = delete;

  // send() and sendmsg() calls.
  int Sends() const;
  // recv() calls.
  int Receives() const;
  // Calls of either kind that moved nothing (EAGAIN), and of those the
  // idle waits: calls that could wait (no MSG_DONTWAIT on a blocking
  // socket), so that they ended after the socket's time-out step.
  int EmptyCalls() const;
  int IdleWaits() const;
};

}  // namespace qarn::test
