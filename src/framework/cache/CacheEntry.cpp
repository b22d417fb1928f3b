/*
 * Specialises the cache entry for BSTR values. The entry owns its own string, GetValue hands out a
 * fresh copy that the caller frees with SysFreeString, and FindCacheEntry creates an empty BSTR
 * entry in the node's map on a key's first use.
 */
#include "framework/cache/CacheEntry.h"

#include <memory>
#include <new>
#include <string>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/text/SysString.h"
#include "framework/node/CNode.h"

namespace qarn::framework {

BSTR CacheEntryTraits<BSTR>::Copy(BSTR value) {
  if (value == nullptr) {
    return nullptr;
  }
  BSTR copy = SysAllocString(value);
  if (copy == nullptr) {
    throw std::bad_alloc();
  }
  return copy;
}

void CacheEntryTraits<BSTR>::Free(BSTR value) { SysFreeString(value); }

bool CCacheEntry<BSTR>::GetValue(BSTR* out) const {
  if (!valid_ || out == nullptr) {
    return false;
  }
  *out = Copy(value_);
  return true;
}

void CCacheEntry<BSTR>::SetValue(BSTR value) {
  // Copying before Invalidate keeps the old value if the copy throws, and stays correct when value
  // is the entry's own string.
  BSTR copy = Copy(value);
  Invalidate();
  value_ = copy;
  SetValid();
}

void CCacheEntry<BSTR>::Invalidate() {
  if (valid_) {
    Free(value_);
    value_ = nullptr;
  }
  valid_ = false;
}

CCacheEntry<BSTR>* FindCacheEntry(CNode& node, std::string_view key) {
  auto& entries = node.CacheEntries();
  auto found = entries.find(std::string(key));
  if (found == entries.end()) {
    found = entries.emplace(std::string(key), std::make_unique<CCacheEntry<BSTR>>()).first;
  }
  // An existing entry of another type under the same key throws E_UNEXPECTED.
  auto* entry = dynamic_cast<CCacheEntry<BSTR>*>(found->second.get());
  if (entry == nullptr) {
    throw compat::ComException(E_UNEXPECTED, "cache entry of another type");
  }
  return entry;
}

}  // namespace qarn::framework
