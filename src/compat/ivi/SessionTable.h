#pragma once
// The open sessions by handle.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "compat/ivi/IviTypes.h"
#include "compat/ivi/SessionLock.h"

namespace qarn::compat {

struct SessionError {
  ViStatus code = VI_SUCCESS;
  std::string description;
};

class SessionTable {
 public:
  struct Session {
    ViAddr data = nullptr;
    SessionError error;
    // Shared, so a thread waiting for it keeps it alive past Dispose.
    std::shared_ptr<SessionLock> lock = std::make_shared<SessionLock>();
  };

  ViSession Add();
  // False for a handle that is not open.
  bool Remove(ViSession vi);
  std::shared_ptr<SessionLock> LockOf(ViSession vi);

  // Runs `use` on the session under the table's lock; false for a handle
  // that is not open.
  template <typename Use>
  bool With(ViSession vi, Use&& use) {
    const std::lock_guard guard(mutex_);
    const auto found = sessions_.find(vi);
    if (found == sessions_.end()) {
      return false;
    }
    use(found->second);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<ViSession, Session> sessions_;
  ViSession next_ = 1;
};

}  // namespace qarn::compat
