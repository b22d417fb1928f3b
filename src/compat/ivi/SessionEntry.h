#pragma once
// One session's state: the handle it serves (0 while it serves none), the
// data slot, the session's lock and the recorded error. The entry has a
// guard of its own, so calls on different sessions never wait for each
// other, and it outlives its sessions (HandleTable), so a thread that still
// holds the handle of a disposed session finds an entry that no longer
// serves it. Every call names the handle it means and fails with
// IVI_ERROR_INVALID_SESSION_HANDLE when the entry does not serve it.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "compat/ivi/IviTypes.h"

namespace qarn::compat {

struct SessionError {
  ViStatus code = VI_SUCCESS;
  std::string description;
};

// Aligned so that sessions used by different processors share no cache line.
class alignas(64) SessionEntry {
 public:
  // Starts serving vi (not 0), with an empty data slot, no error and the
  // lock free.
  void Open(ViSession vi);
  // Stops serving vi and wakes the threads waiting for its lock, which then
  // fail; false when the entry did not serve vi.
  bool Close(ViSession vi);

  // The recursive lock. Unlock gives VI_ERROR_SESN_NLOCKED to a thread that
  // does not hold it.
  ViStatus Lock(ViSession vi);
  ViStatus Unlock(ViSession vi);

  ViStatus SetData(ViSession vi, ViAddr data);
  // Takes no lock.
  ViStatus GetData(ViSession vi, ViAddr* data) const;

  // Runs `use` on the recorded error under the entry's guard.
  template <typename Use>
  ViStatus WithError(ViSession vi, Use&& use) {
    const std::lock_guard guard(guard_);
    if (!Serves(vi)) {
      return IVI_ERROR_INVALID_SESSION_HANDLE;
    }
    use(error_);
    return VI_SUCCESS;
  }

 private:
  bool Serves(ViSession vi) const { return handle_.load(std::memory_order_acquire) == vi; }

  std::mutex guard_;
  // Wakes threads waiting for the lock: it was released, or the session ended.
  std::condition_variable released_;
  // Written under the guard; read without it too.
  std::atomic<ViSession> handle_{0};
  std::atomic<ViAddr> data_{nullptr};
  // Under the guard.
  std::thread::id owner_;
  unsigned depth_ = 0;
  unsigned waiting_ = 0;  // threads waiting for the lock
  SessionError error_;
};

}  // namespace qarn::compat
