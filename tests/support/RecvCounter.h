#pragma once
// Counts the recv() calls this process makes on one socket. The test binary
// defines recv() itself, so the library's calls land here and go on to the
// kernel unchanged.

namespace qarn::link::test {

class RecvCounter {
 public:
  explicit RecvCounter(int fd);
  ~RecvCounter();
  RecvCounter(const RecvCounter&) = delete;
  RecvCounter& operator=(const RecvCounter&) = delete;

  int Count() const;
};

}  // namespace qarn::link::test
