#pragma once
// Batches of calls made by several threads at once, each with a client of
// its own: how a program with several sessions calls. A batch's wall time
// runs from its start until the last thread is done; its CPU time is what
// the threads used together. The threads live as long as the object, so a
// batch starts none.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/PairedRounds.h"

namespace qarn::bench {

class ParallelBatches {
 public:
  // One thread per call function; a call gives false when it failed.
  // Each thread runs `threadStart` (when given) before its first call.
  explicit ParallelBatches(std::vector<std::function<bool()>> calls, std::function<void()> threadStart = {});
  ~ParallelBatches();
  ParallelBatches(const ParallelBatches&) = delete;
  ParallelBatches& operator=(const ParallelBatches&) = delete;

  std::size_t Threads() const { return calls_.size(); }
  // `calls` shared out evenly over the threads, which make them all at once
  // or (atOnce false) one thread after another; throws when a call failed.
  Batch Run(int calls, bool atOnce = true);

 private:
  // Each thread makes its share of calls, all at once.
  Batch RunShares(const std::vector<int>& shares);
  void Work(std::size_t index);

  const std::vector<std::function<bool()>> calls_;
  const std::function<void()> threadStart_;
  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  std::vector<int> shares_;
  unsigned batches_ = 0;
  std::size_t running_ = 0;
  double cpu_ = 0;
  bool failed_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace qarn::bench
