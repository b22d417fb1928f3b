#pragma once

// Counts of live platform resources, so tests can check that ownership rules
// hold: every BSTR, SAFEARRAY and COM object made through this layer is
// counted while it lives.

#include <cstdint>

#include "compat/base/Export.h"

namespace qarn::compat::debug {

QARN_COMPAT_API int64_t LiveBstrCount() noexcept;
QARN_COMPAT_API int64_t LiveSafeArrayCount() noexcept;
QARN_COMPAT_API int64_t LiveObjectCount() noexcept;

// Called by the allocation and object code of this layer (the object
// templates are instantiated in other modules, hence exported).
QARN_COMPAT_API void CountBstr(int64_t delta) noexcept;
QARN_COMPAT_API void CountSafeArray(int64_t delta) noexcept;
QARN_COMPAT_API void CountObject(int64_t delta) noexcept;

// The three counts at one moment; compare two snapshots around a test body.
struct LiveCounts {
  int64_t bstrs = 0;
  int64_t safeArrays = 0;
  int64_t objects = 0;

  friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
};

inline LiveCounts TakeLiveCounts() noexcept { return {LiveBstrCount(), LiveSafeArrayCount(), LiveObjectCount()}; }

}  // namespace qarn::compat::debug
