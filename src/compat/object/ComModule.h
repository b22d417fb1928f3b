#pragma once

// The lock count of a module (a shared library serving COM classes): live
// objects plus server locks. DllCanUnloadNow answers from it.

#include <atomic>

#include "compat/base/HResults.h"
#include "compat/base/Types.h"

namespace qarn::compat {

class ComModule {
 public:
  void Lock() noexcept { count_.fetch_add(1); }
  // False (and no change) when nothing is locked.
  bool Unlock() noexcept {
    LONG current = count_.load();
    while (current > 0) {
      if (count_.compare_exchange_weak(current, current - 1)) {
        return true;
      }
    }
    return false;
  }
  LONG GetLockCount() const noexcept { return count_.load(); }
  HRESULT CanUnloadNow() const noexcept { return GetLockCount() == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<LONG> count_{0};
};

// The module object of the calling code's own image. Hidden visibility
// gives every shared library (and the program) a copy of its own, as every
// COM server has its own module object.
__attribute__((visibility("hidden"))) inline ComModule& ThisModule() noexcept {
  static ComModule module;
  return module;
}

}  // namespace qarn::compat
