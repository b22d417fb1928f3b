#pragma once

// Creation of a class's object for a class factory: plain, or aggregated
// when an outer object is given. An outer object may only ask for IUnknown
// (it must hold the inner, non-delegating IUnknown).

#include <memory>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/object/AggObject.h"
#include "compat/object/ComObject.h"

namespace qarn::compat {

template <class Base>
struct CComCreator {
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) noexcept {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    *ppv = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) {
      return CLASS_E_NOAGGREGATION;
    }
    try {
      return outer == nullptr ? Create(std::make_unique<CComObject<Base>>(), iid, ppv)
                              : Create(std::make_unique<CComAggObject<Base>>(outer), iid, ppv);
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

 private:
  // FinalConstruct, then the requested interface; a failure destroys the
  // object again (which runs FinalRelease).
  template <class Object>
  static HRESULT Create(std::unique_ptr<Object> object, REFIID iid, void** ppv) noexcept {
    HRESULT hr = object->RunFinalConstruct();
    if (SUCCEEDED(hr)) {
      hr = object->QueryInterface(iid, ppv);
    }
    if (FAILED(hr)) {
      return hr;
    }
    object.release();  // now owned by the reference handed out
    return S_OK;
  }
};

}  // namespace qarn::compat
