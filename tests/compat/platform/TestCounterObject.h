#pragma once
// The counter object that the test modules serve, and the class-object
// entry of a module that serves one class.

#include <atomic>
#include <span>

#include "compat/object/ClassFactory.h"
#include "compat/platform/TestServer.h"

namespace qarn::test {

template <class Self>
class TestCounterObject : public compat::CComObjectRoot, public ITestCounter {
 public:
  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr compat::InterfaceMapEntry map[] = {compat::InterfaceEntry<Self, ITestCounter>()};
    return map;
  }

  HRESULT Add(LONG amount) override {
    total_ += amount;
    return S_OK;
  }

  HRESULT Get(LONG* total) override {
    if (total == nullptr) {
      return E_POINTER;
    }
    *total = total_;
    return S_OK;
  }

 protected:
  std::atomic<LONG> total_{0};
};

// DllGetClassObject's body for a module whose one class is Class.
template <class Class>
HRESULT GetOnlyClassObject(REFCLSID served, REFCLSID clsid, REFIID iid, void** ppv) {
  if (clsid != served) {
    if (ppv != nullptr) {
      *ppv = nullptr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return compat::GetCachedClassObject<Class>(iid, ppv);
}

}  // namespace qarn::test
