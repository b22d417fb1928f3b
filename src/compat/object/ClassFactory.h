#pragma once

// The class factory of a class built on CComObjectRoot, and the cached
// factory that a module's DllGetClassObject hands out.

#include <span>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"
#include "compat/object/ComModule.h"
#include "compat/object/ComObject.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/ComPtr.h"
#include "compat/object/Creator.h"
#include "compat/object/InterfaceMap.h"

namespace qarn::compat {

template <class Base>
class CComClassFactory : public CComObjectRoot, public IClassFactory {
 public:
  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {InterfaceEntry<CComClassFactory, IClassFactory>()};
    return map;
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
    return CComCreator<Base>::CreateInstance(outer, iid, ppv);
  }

  // E_UNEXPECTED for an unlock without a lock.
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      ThisModule().Lock();
      return S_OK;
    }
    return ThisModule().Unlock() ? S_OK : E_UNEXPECTED;
  }
};

// The class factory of Base, made on the first request (safe against
// concurrent first requests) and kept until the module unloads; it does not
// lock the module. Returns the requested interface of it.
template <class Base>
HRESULT GetCachedClassObject(REFIID iid, void** ppv) noexcept {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  try {
    static const ComPtr<IClassFactory> factory = [] {
      ComPtr<IClassFactory> made(new CComObjectCached<CComClassFactory<Base>>());
      return made;
    }();
    return factory->QueryInterface(iid, ppv);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace qarn::compat
