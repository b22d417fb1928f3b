#pragma once

// Aggregation: an outer object exposes this object's interfaces as its own.
// The outer object holds the inner IUnknown (CComAggObject), whose reference
// count is this object's own; every other interface of the object
// (CComContainedObject) hands QueryInterface, AddRef and Release to the
// outer object, so the pair has one identity.

#include <utility>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"
#include "compat/debug/DebugCounters.h"
#include "compat/object/ComModule.h"

namespace qarn::compat {

template <class Base>
class CComContainedObject final : public Base {
 public:
  template <class... Args>
  explicit CComContainedObject(IUnknown* outer, Args&&... args) : Base(std::forward<Args>(args)...) {
    this->SetOuterUnknown(outer);
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override { return this->OuterUnknown()->QueryInterface(iid, ppv); }
  ULONG AddRef() override { return this->OuterUnknown()->AddRef(); }
  ULONG Release() override { return this->OuterUnknown()->Release(); }
};

template <class Base>
class CComAggObject final : public IUnknown {
 public:
  template <class... Args>
  explicit CComAggObject(IUnknown* outer, Args&&... args) : contained_(outer, std::forward<Args>(args)...) {
    ThisModule().Lock();
    debug::CountObject(+1);
  }

  ~CComAggObject() {
    contained_.MarkDestroying();
    contained_.FinalRelease();
    ThisModule().Unlock();
    debug::CountObject(-1);
  }

  CComAggObject(const CComAggObject&) = delete;
  CComAggObject& operator=(const CComAggObject&) = delete;

  // The inner IUnknown: IUnknown is this object; any other interface is
  // the contained object's, which delegates to the outer object.
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return contained_.InternalQueryInterface(Base::GetInterfaceMap(), iid, ppv);
  }
  ULONG AddRef() override { return contained_.InternalAddRef(); }
  ULONG Release() override {
    const ULONG remaining = contained_.InternalRelease();
    if (remaining == 0) {
      delete this;
    }
    return remaining;
  }

  HRESULT RunFinalConstruct() noexcept {
    contained_.InternalFinalConstructAddRef();
    HRESULT hr = S_OK;
    try {
      hr = contained_.FinalConstruct();
    } catch (...) {
      hr = HResultFromCurrentException();
    }
    contained_.InternalFinalConstructRelease();
    return FAILED(hr) ? hr : S_OK;
  }

  Base& Contained() noexcept { return contained_; }

 private:
  CComContainedObject<Base> contained_;
};

}  // namespace qarn::compat
