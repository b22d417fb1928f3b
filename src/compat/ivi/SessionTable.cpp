#include "compat/ivi/SessionTable.h"

namespace qarn::compat {

ViSession SessionTable::Add() {
  const std::lock_guard guard(mutex_);
  // Handles are not reused while open; 0 is never one.
  while (next_ == 0 || sessions_.count(next_) != 0) {
    ++next_;
  }
  const ViSession vi = next_++;
  sessions_.emplace(vi, Session());
  return vi;
}

bool SessionTable::Remove(ViSession vi) {
  std::shared_ptr<SessionLock> lock;
  {
    const std::lock_guard guard(mutex_);
    const auto found = sessions_.find(vi);
    if (found == sessions_.end()) {
      return false;
    }
    lock = found->second.lock;
    sessions_.erase(found);
  }
  lock->Abandon();
  return true;
}

std::shared_ptr<SessionLock> SessionTable::LockOf(ViSession vi) {
  std::shared_ptr<SessionLock> lock;
  With(vi, [&](Session& session) { lock = session.lock; });
  return lock;
}

}  // namespace qarn::compat
