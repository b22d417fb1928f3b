#include "compat/registry/LockWait.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace qarn::compat {
namespace {

constexpr std::chrono::milliseconds kRetryPause{10};

std::atomic<std::chrono::milliseconds::rep> stallBound{kLockStallBound.count()};
std::atomic<unsigned> stallLooks{0};
std::atomic<uint64_t> looksMade{0};

}  // namespace

LockWait::LockWait() noexcept
    : bound_(std::chrono::milliseconds(stallBound.load(std::memory_order_relaxed))),
      boundLooks_(stallLooks.load(std::memory_order_relaxed)) {}

bool LockWait::KeepWaiting(std::initializer_list<std::filesystem::path> lockFiles,
                           std::initializer_list<std::filesystem::path> replaced) noexcept {
  looksMade.fetch_add(1, std::memory_order_relaxed);
  Progress progress;
  for (std::size_t i = 0; i < std::min(lockFiles.size(), kMaxWatched); ++i) {
    progress.finished[i] = FinishCount::Read(lockFiles.begin()[i]);
  }
  for (std::size_t i = 0; i < std::min(replaced.size(), kMaxWatched); ++i) {
    progress.replaced[i] = FileStamp::At(replaced.begin()[i]);
  }
  const auto now = std::chrono::steady_clock::now();
  sawProgress_ = seen_.has_value() && !(*seen_ == progress);
  if (!seen_ || sawProgress_) {
    // The first try, or a holder finished since the last one: the bound
    // starts again.
    seen_ = progress;
    since_ = now;
    looksSince_ = 0;
    return true;
  }
  ++looksSince_;
  return boundLooks_ > 0 ? looksSince_ < boundLooks_ : now - since_ < bound_;
}

void LockWait::Pause() { std::this_thread::sleep_for(kRetryPause); }

namespace debug {

void SetLockStallBound(std::chrono::milliseconds bound) noexcept {
  stallBound.store(bound.count(), std::memory_order_relaxed);
}

void SetLockStallLooks(unsigned looks) noexcept { stallLooks.store(looks, std::memory_order_relaxed); }

uint64_t LockLooks() noexcept { return looksMade.load(std::memory_order_relaxed); }

}  // namespace debug
}  // namespace qarn::compat
