#pragma once

// Base of every COM class built on this layer: the atomic reference count,
// the recursive object lock, the outer object when aggregated, and the
// FinalConstruct/FinalRelease hooks. A class derives from it and from its
// interfaces, and lists its interfaces in GetInterfaceMap (InterfaceMap.h);
// CComObject (ComObject.h) or CComAggObject (AggObject.h) then supplies
// QueryInterface, AddRef and Release.

#include <atomic>
#include <mutex>
#include <span>

#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"
#include "compat/object/InterfaceMap.h"

namespace qarn::compat {

class CComObjectRoot {
 public:
  CComObjectRoot() = default;
  CComObjectRoot(const CComObjectRoot&) = delete;
  CComObjectRoot& operator=(const CComObjectRoot&) = delete;

  // Hooks, hidden by the derived class where it needs them: the object
  // templates call the most derived version. FinalConstruct runs after the
  // constructors (a failure destroys the object again); FinalRelease runs
  // when the object is destroyed, before the destructors.
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // The object lock: recursive, so a member may call another member of
  // the same object on the same thread.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  class ObjectLock {
   public:
    explicit ObjectLock(CComObjectRoot* root) : root_(root) { root_->Lock(); }
    ~ObjectLock() { root_->Unlock(); }
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

   private:
    CComObjectRoot* root_;
  };

  ULONG InternalAddRef() noexcept { return refCount_.fetch_add(1) + 1; }
  ULONG InternalRelease() noexcept { return refCount_.fetch_sub(1) - 1; }

  // The object holds a reference of its own while FinalConstruct runs, so
  // that a QueryInterface/Release pair inside it cannot destroy it.
  void InternalFinalConstructAddRef() noexcept { InternalAddRef(); }
  void InternalFinalConstructRelease() noexcept { InternalRelease(); }

  // Set once destruction has begun: a reference taken and dropped inside
  // FinalRelease must not start a second destruction.
  void MarkDestroying() noexcept { refCount_.store(kDestroyingCount); }

  // The controlling object when this one is aggregated, else null.
  IUnknown* OuterUnknown() const noexcept { return outer_; }

  HRESULT InternalQueryInterface(std::span<const InterfaceMapEntry> map, REFIID iid, void** ppv) noexcept {
    return QueryInterfaceFromMap(this, map, iid, ppv);
  }

 protected:
  ~CComObjectRoot() = default;
  void SetOuterUnknown(IUnknown* outer) noexcept { outer_ = outer; }

 private:
  static constexpr ULONG kDestroyingCount = 0x40000000;

  std::atomic<ULONG> refCount_{0};
  std::recursive_mutex lock_;
  IUnknown* outer_ = nullptr;
};

}  // namespace qarn::compat
