#pragma once
// A recursive lock that can be abandoned: once its session is disposed,
// threads waiting for it give up instead of waiting for ever. Unlike
// std::recursive_mutex it may be destroyed while a thread still counts as
// its owner.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qarn::compat {

class SessionLock {
 public:
  // Waits until the calling thread owns the lock; false when the lock was
  // abandoned first.
  bool Acquire();
  // False when the calling thread does not own the lock.
  bool Release();
  void Abandon();

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id owner_;
  unsigned depth_ = 0;
  bool abandoned_ = false;
};

}  // namespace qarn::compat
