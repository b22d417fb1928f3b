#pragma once

// The creatable form of a class built on CComObjectRoot: supplies
// QueryInterface (from the class's interface map), AddRef and Release, and
// destroys itself, running FinalRelease first, when the last reference goes.
// CComObject holds a lock on the module while it lives (so DllCanUnloadNow
// answers S_FALSE); CComObjectNoLock does not. Both count as live objects
// (debug counters). CComObjectCached is neither locked nor counted: it is
// for objects kept until the module unloads, such as cached class factories.

#include <memory>
#include <utility>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"
#include "compat/debug/DebugCounters.h"
#include "compat/object/ComModule.h"

namespace qarn::compat {

enum class ObjectPolicy { LocksModule, NoModuleLock, ModuleLifetime };

template <class Base, ObjectPolicy Policy>
class ComObject final : public Base {
 public:
  template <class... Args>
  explicit ComObject(Args&&... args) : Base(std::forward<Args>(args)...) {
    if constexpr (Policy == ObjectPolicy::LocksModule) {
      ThisModule().Lock();
    }
    if constexpr (Policy != ObjectPolicy::ModuleLifetime) {
      debug::CountObject(+1);
    }
  }

  ~ComObject() {
    this->MarkDestroying();
    this->FinalRelease();
    if constexpr (Policy == ObjectPolicy::LocksModule) {
      ThisModule().Unlock();
    }
    if constexpr (Policy != ObjectPolicy::ModuleLifetime) {
      debug::CountObject(-1);
    }
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    return this->InternalQueryInterface(Base::GetInterfaceMap(), iid, ppv);
  }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    const ULONG remaining = this->InternalRelease();
    if (remaining == 0) {
      delete this;
    }
    return remaining;
  }

  // Runs FinalConstruct under its guard reference. Exceptions from it
  // become its HRESULT; a success code other than S_OK counts as S_OK.
  HRESULT RunFinalConstruct() noexcept {
    this->InternalFinalConstructAddRef();
    HRESULT hr = S_OK;
    try {
      hr = this->FinalConstruct();
    } catch (...) {
      hr = HResultFromCurrentException();
    }
    this->InternalFinalConstructRelease();
    return FAILED(hr) ? hr : S_OK;
  }

  // A new object with no reference yet, FinalConstruct done (ATL's
  // CreateInstance). On failure *out is null and nothing is left behind.
  static HRESULT CreateInstance(ComObject** out, auto&&... args) noexcept {
    if (out == nullptr) {
      return E_POINTER;
    }
    *out = nullptr;
    try {
      auto object = std::make_unique<ComObject>(std::forward<decltype(args)>(args)...);
      const HRESULT hr = object->RunFinalConstruct();
      if (FAILED(hr)) {
        return hr;
      }
      *out = object.release();
      return S_OK;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }
};

template <class Base>
using CComObject = ComObject<Base, ObjectPolicy::LocksModule>;

template <class Base>
using CComObjectNoLock = ComObject<Base, ObjectPolicy::NoModuleLock>;

template <class Base>
using CComObjectCached = ComObject<Base, ObjectPolicy::ModuleLifetime>;

}  // namespace qarn::compat
