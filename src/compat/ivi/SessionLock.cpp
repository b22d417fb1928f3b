/*
 * One mutex and one condition variable carry the lock. Acquire waits until the lock is free,
 * already the caller's, or abandoned. Release wakes one waiter when the depth reaches zero, and
 * Abandon wakes them all so they fail.
 */
#include "compat/ivi/SessionLock.h"

namespace qarn::compat {

bool SessionLock::Acquire() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(mutex_);
  released_.wait(guard, [&] { return abandoned_ || depth_ == 0 || owner_ == self; });
  if (abandoned_) {
    return false;
  }
  owner_ = self;
  ++depth_;
  return true;
}

bool SessionLock::Release() {
  std::unique_lock guard(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
    return false;
  }
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    guard.unlock();
    released_.notify_one();
  }
  return true;
}

void SessionLock::Abandon() {
  {
    const std::lock_guard guard(mutex_);
    abandoned_ = true;
  }
  released_.notify_all();
}

}  // namespace qarn::compat
