#pragma once
// The locale of a thread, as registration saves and restores it. Only the
// identifier is kept: formatting in this layer never depends on it.

#include "compat/base/Export.h"
#include "compat/base/Types.h"

inline constexpr LCID kSystemDefaultLcid = 0x0409;

QARN_COMPAT_API LCID GetSystemDefaultLCID() noexcept;
QARN_COMPAT_API LCID GetThreadLocale() noexcept;
QARN_COMPAT_API BOOL SetThreadLocale(LCID locale) noexcept;

namespace qarn::compat {

// Sets the thread's locale for its lifetime and puts the old one back.
class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(LCID locale) noexcept : saved_(GetThreadLocale()) { SetThreadLocale(locale); }
  ~ThreadLocaleScope() { SetThreadLocale(saved_); }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

 private:
  LCID saved_;
};

}  // namespace qarn::compat
