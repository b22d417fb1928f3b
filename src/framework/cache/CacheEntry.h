#pragma once
// Cached attribute values of a node, found by a case-exact key. An entry is
// invalid when made, valid after SetValue, and frees its value when it is
// invalidated or destroyed.

#include <string_view>

#include "compat/base/Types.h"

namespace qarn::framework {

class CNode;

class CCacheEntryBase {
 public:
  virtual ~CCacheEntryBase() = default;
  virtual void Invalidate() = 0;
  virtual void SetValid() = 0;
  virtual bool IsValid() const = 0;
};

template <class T>
struct CacheEntryTraits;

// A BSTR is copied up to its first NUL character.
template <>
struct CacheEntryTraits<BSTR> {
  // Raises std::bad_alloc when a text cannot be copied.
  static BSTR Copy(BSTR value);
  static void Free(BSTR value);
};

template <class T>
class CCacheEntry;

template <>
class CCacheEntry<BSTR> : public CCacheEntryBase, private CacheEntryTraits<BSTR> {
 public:
  CCacheEntry() = default;
  CCacheEntry(const CCacheEntry&) = delete;
  CCacheEntry& operator=(const CCacheEntry&) = delete;
  ~CCacheEntry() override { Invalidate(); }

  // A new copy for the caller when valid; out is untouched otherwise.
  bool GetValue(BSTR* out) const;
  void SetValue(BSTR value);
  void Invalidate() override;
  void SetValid() override { valid_ = true; }
  bool IsValid() const override { return valid_; }

 private:
  bool valid_ = false;
  BSTR value_ = nullptr;
};

// The node's entry for the key, made (invalid) on first use.
CCacheEntry<BSTR>* FindCacheEntry(CNode& node, std::string_view key);

}  // namespace qarn::framework
