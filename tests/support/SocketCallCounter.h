#pragma once
// Counts the send(), sendmsg() and recv() calls this process makes on one
// socket. The program that links this file defines those functions itself,
// so the library's calls land here and go on to the kernel unchanged.

namespace qarn::test {

class SocketCallCounter {
 public:
  // Starts both counts at zero and watches fd until the counter goes.
  explicit SocketCallCounter(int fd);
  ~SocketCallCounter();
  SocketCallCounter(const SocketCallCounter&) = delete;
  SocketCallCounter& operator=(const SocketCallCounter&) = delete;

  // send() and sendmsg() calls.
  int Sends() const;
  // recv() calls.
  int Receives() const;
};

}  // namespace qarn::test
