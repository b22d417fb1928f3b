#include "comface/cache/SerialNumberCache.h"

#include <new>

namespace qarn::comface {

framework::CCacheEntry<BSTR>* SerialNumberEntry(framework::CDriver& driver) {
  return driver.IsCacheEnabled() ? framework::FindCacheEntry(driver, kSerialNumberKey) : nullptr;
}

// A walk rather than a look-up: comparing needs no copy of the key.
void InvalidateSerialNumber(framework::CDriver& driver) noexcept {
  for (auto& [key, entry] : driver.CacheEntries()) {
    if (key == kSerialNumberKey) {
      entry->Invalidate();
    }
  }
}

void StoreSerialNumber(framework::CCacheEntry<BSTR>& entry, BSTR text) noexcept {
  try {
    entry.SetValue(text);
  } catch (const std::bad_alloc&) {
    entry.Invalidate();
  }
}

}  // namespace qarn::comface
