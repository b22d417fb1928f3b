#include "compat/registry/LockWait.h"

#include <atomic>
#include <thread>

namespace qarn::compat {
namespace {

constexpr std::chrono::milliseconds kRetryPause{10};

std::atomic<std::chrono::milliseconds::rep> stallBound{kLockStallBound.count()};

}  // namespace

LockWait::LockWait() noexcept : bound_(std::chrono::milliseconds(stallBound.load(std::memory_order_relaxed))) {}

bool LockWait::KeepWaiting(const std::filesystem::path& hive) noexcept {
  const FileStamp stamp = FileStamp::At(hive);
  const auto now = std::chrono::steady_clock::now();
  if (!seen_ || !(*seen_ == stamp)) {
    // The first try, or a write finished since the last one: the bound
    // starts again.
    seen_ = stamp;
    since_ = now;
    return true;
  }
  return now - since_ < bound_;
}

void LockWait::Pause() { std::this_thread::sleep_for(kRetryPause); }

namespace debug {

void SetLockStallBound(std::chrono::milliseconds bound) noexcept {
  stallBound.store(bound.count(), std::memory_order_relaxed);
}

}  // namespace debug
}  // namespace qarn::compat
