#pragma once
// Counts the send() and sendmsg() calls this process makes on one socket.
// The test binary defines both itself, so the library's calls land here and
// go on to the kernel unchanged.

#include <atomic>

namespace qarn::link::test {

class SendCounter {
 public:
  explicit SendCounter(int fd);
  ~SendCounter();
  SendCounter(const SendCounter&) = delete;
  SendCounter& operator=(const SendCounter&) = delete;

  int Count() const;
};

}  // namespace qarn::link::test
