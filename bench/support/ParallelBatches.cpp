/*
 * Runs batches of calls on one worker thread per call function, and the threads live as long as
 * the object. The object and its threads share `mutex_`, the two condition variables and the batch
 * fields. Run splits a call count into per-thread shares and gives them to RunShares. RunShares
 * publishes the shares, bumps `batches_` to wake the workers, then waits until `running_` reaches
 * zero. Each Work loop makes its share, adds its thread CPU time to `cpu_` and records any
 * failure. The destructor sets `stopping_` before waking and joining the threads.
 */
#include "support/ParallelBatches.h"

#include <stdexcept>
#include <utility>

namespace qarn::bench {

ParallelBatches::ParallelBatches(std::vector<std::function<bool()>> calls, std::function<void()> threadStart)
    : calls_(std::move(calls)), threadStart_(std::move(threadStart)), shares_(calls_.size(), 0) {
  threads_.reserve(calls_.size());
  // Each thread may run threadStart_ at once, then blocks until the first RunShares changes
  // `batches_`.
  for (std::size_t i = 0; i < calls_.size(); ++i) threads_.emplace_back(&ParallelBatches::Work, this, i);
}

ParallelBatches::~ParallelBatches() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock so that no worker can miss the flag between checking its wait predicate
    // and sleeping.
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

Batch ParallelBatches::Run(int calls, bool atOnce) {
  const auto threads = static_cast<int>(calls_.size());
  std::vector<int> shares(calls_.size());
  // The first `calls % threads` threads take one extra call: 10 calls over 3 threads give shares
  // 4, 3, 3.
  for (int i = 0; i < threads; ++i) shares[i] = calls / threads + (i < calls % threads ? 1 : 0);
  if (atOnce) return RunShares(shares);
  Batch total;
  for (int i = 0; i < threads; ++i) {
    // The other threads still wake with a zero share and report back, so each pass times one
    // thread's share alone.
    std::vector<int> alone(calls_.size(), 0);
    alone[i] = shares[i];
    const Batch part = RunShares(alone);
    total.wall += part.wall;
    total.cpu += part.cpu;
  }
  return total;
}

Batch ParallelBatches::RunShares(const std::vector<int>& shares) {
  const double wall = WallSeconds();
  {
    const std::lock_guard lock(mutex_);
    shares_ = shares;
    // Every thread reports once per batch, including those with a zero share, so the count starts
    // at the thread count.
    running_ = calls_.size();
    cpu_ = 0;
    failed_ = false;
    ++batches_;
  }
  started_.notify_all();
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
  // The times are taken before throwing, but the throw comes only after every thread has finished
  // its share.
  const Batch batch{WallSeconds() - wall, cpu_};
  if (failed_) throw std::runtime_error("a call failed");
  return batch;
}

void ParallelBatches::Work(std::size_t index) {
  if (threadStart_) threadStart_();
  unsigned seen = 0;
  for (;;) {
    int share = 0;
    {
      std::unique_lock lock(mutex_);
      started_.wait(lock, [&] { return stopping_ || batches_ != seen; });
      if (stopping_) return;
      seen = batches_;
      share = shares_[index];
    }
    const double cpu = ThreadCpuSeconds();
    bool done = true;
    // A thread stops at its first failed call and skips the rest of its share.
    for (int i = 0; i < share && done; ++i) done = calls_[index]();
    const double used = ThreadCpuSeconds() - cpu;
    const std::lock_guard lock(mutex_);
    cpu_ += used;
    failed_ = failed_ || !done;
    // Only the last thread to finish wakes the waiting RunShares.
    if (--running_ == 0) finished_.notify_one();
  }
}

}  // namespace qarn::bench
