#pragma once
// Counts the poll() calls this process makes that watch one socket. The test
// binary defines poll() itself, so the library's calls land here and go on
// to the kernel unchanged.

namespace qarn::test {

class PollCounter {
 public:
  explicit PollCounter(int fd);
  ~PollCounter();
  PollCounter(const PollCounter&) = delete;
  PollCounter& operator=(const PollCounter&) = delete;

  int Count() const;
};

}  // namespace qarn::test
