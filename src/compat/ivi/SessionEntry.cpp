#include "compat/ivi/SessionEntry.h"

namespace qarn::compat {

void SessionEntry::Open(ViSession vi) {
  const std::lock_guard guard(guard_);
  handle_.store(vi);
}

bool SessionEntry::Close(ViSession vi) {
  {
    const std::lock_guard guard(guard_);
    if (!Serves(vi)) {
      return false;
    }
    // The handle goes before the data, so that a reader who sees the
    // emptied slot also sees that the session is gone (GetData).
    handle_.store(0);
    data_.store(nullptr);
    owner_ = std::thread::id();
    depth_ = 0;
    error_ = SessionError();
  }
  released_.notify_all();
  return true;
}

ViStatus SessionEntry::Lock(ViSession vi) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(guard_);
  const auto free = [&] { return !Serves(vi) || depth_ == 0 || owner_ == self; };
  if (!free()) {
    ++waiting_;
    released_.wait(guard, free);
    --waiting_;
  }
  if (!Serves(vi)) {
    return IVI_ERROR_INVALID_SESSION_HANDLE;
  }
  owner_ = self;
  ++depth_;
  return VI_SUCCESS;
}

ViStatus SessionEntry::Unlock(ViSession vi) {
  bool wanted = false;
  {
    const std::lock_guard guard(guard_);
    if (!Serves(vi)) {
      return IVI_ERROR_INVALID_SESSION_HANDLE;
    }
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
      return VI_ERROR_SESN_NLOCKED;
    }
    if (--depth_ > 0) {
      return VI_SUCCESS;
    }
    owner_ = std::thread::id();
    wanted = waiting_ > 0;
  }
  // Should the session end and the entry serve another meanwhile, a waiter
  // of that one merely looks again.
  if (wanted) {
    released_.notify_one();
  }
  return VI_SUCCESS;
}

ViStatus SessionEntry::SetData(ViSession vi, ViAddr data) {
  const std::lock_guard guard(guard_);
  if (!Serves(vi)) {
    return IVI_ERROR_INVALID_SESSION_HANDLE;
  }
  data_.store(data);
  return VI_SUCCESS;
}

ViStatus SessionEntry::GetData(ViSession vi, ViAddr* data) const {
  if (!Serves(vi)) {
    return IVI_ERROR_INVALID_SESSION_HANDLE;
  }
  const ViAddr value = data_.load(std::memory_order_acquire);
  // Still the same session after the read: Close empties the slot only
  // after the handle has gone, and the handle of a later session differs.
  if (handle_.load(std::memory_order_relaxed) != vi) {
    return IVI_ERROR_INVALID_SESSION_HANDLE;
  }
  *data = value;
  return VI_SUCCESS;
}

}  // namespace qarn::compat
