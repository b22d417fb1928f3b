#pragma once
// Counts the poll() calls this process makes that watch one socket, or that
// one thread makes. The test binary defines poll() itself, so the library's
// calls land here and go on to the kernel unchanged.

namespace qarn::test {

class PollCounter {
 public:
  // Polls that watch fd, on any thread.
  explicit PollCounter(int fd);
  // Polls that the thread making the counter makes, whatever they watch.
  struct ThisThread {};
  explicit PollCounter(ThisThread);
  ~PollCounter();
  PollCounter(const PollCounter&) = delete;
  PollCounter& operator=(const PollCounter&) = delete;

  int Count() const;
  // Those that waited their whole (non-zero) time-out and found nothing:
  // the idle waits that time-outs count.
  int IdleWaits() const;
};

}  // namespace qarn::test
