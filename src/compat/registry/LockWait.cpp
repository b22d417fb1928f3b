/*
 * Decides, for one wait, whether a caller refused at a held lock should try again. Each
 * KeepWaiting reads the finish counts and file stamps of the watched paths. The first look, or any
 * change since the last look, restarts the bound; otherwise the wait ends once the bound passes.
 * The bound, in time or in looks, is read from process-wide settings when the LockWait is made, so
 * a test's setting applies from the next wait on.
 */
#include "compat/registry/LockWait.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace qarn::compat {
namespace {

constexpr std::chrono::milliseconds kRetryPause{10};

std::atomic<std::chrono::milliseconds::rep> stallBound{kLockStallBound.count()};
std::atomic<unsigned> stallLooks{0};

// A test's pause in place of the usual one (LockWait.h).
struct PauseSeam {
  std::mutex mutex;
  std::function<void()> pause;
};

PauseSeam& Seam() {
  static PauseSeam seam;
  return seam;
}

}  // namespace

LockWait::LockWait() noexcept
    : bound_(std::chrono::milliseconds(stallBound.load(std::memory_order_relaxed))),
      boundLooks_(stallLooks.load(std::memory_order_relaxed)) {}

bool LockWait::KeepWaiting(std::initializer_list<std::filesystem::path> lockFiles,
                           std::initializer_list<std::filesystem::path> replaced) noexcept {
  Progress progress;
  for (std::size_t i = 0; i < std::min(lockFiles.size(), kMaxWatched); ++i) {
    progress.finished[i] = FinishCount::Read(lockFiles.begin()[i]);
  }
  for (std::size_t i = 0; i < std::min(replaced.size(), kMaxWatched); ++i) {
    progress.replaced[i] = FileStamp::At(replaced.begin()[i]);
  }
  const auto now = std::chrono::steady_clock::now();
  // With a bound of 3 looks, the first look returns true, the next two unchanged looks return
  // true, and the third unchanged look returns false.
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

void LockWait::Pause() {
  std::function<void()> pause;
  {
    PauseSeam& seam = Seam();
    const std::lock_guard lock(seam.mutex);
    // The pause is copied under the mutex and run after it is released, so a test's pause may
    // itself call SetLockPause without deadlocking.
    pause = seam.pause;
  }
  if (pause) {
    pause();
  } else {
    std::this_thread::sleep_for(kRetryPause);
  }
}

namespace debug {

void SetLockStallBound(std::chrono::milliseconds bound) noexcept {
  stallBound.store(bound.count(), std::memory_order_relaxed);
}

void SetLockStallLooks(unsigned looks) noexcept { stallLooks.store(looks, std::memory_order_relaxed); }

void SetLockPause(std::function<void()> pause) {
  PauseSeam& seam = Seam();
  const std::lock_guard lock(seam.mutex);
  seam.pause = std::move(pause);
}

}  // namespace debug
}  // namespace qarn::compat
