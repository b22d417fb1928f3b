#include "compat/git/GlobalInterfaceTable.h"

#include <mutex>
#include <utility>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/HandleTable.h"
#include "compat/object/ComPtr.h"

namespace qarn::compat {
namespace {

// One registration: the cookie it serves (0 while it serves none) and a
// reference to the object. Its own guard, so fetches under different
// cookies never wait for each other.
class alignas(64) Registration {
 public:
  void Open(DWORD cookie, ComPtr<IUnknown> object) {
    const std::lock_guard guard(mutex_);
    object_ = std::move(object);
    cookie_ = cookie;
  }

  // The object, taken out; null when the registration does not serve cookie.
  ComPtr<IUnknown> Close(DWORD cookie) {
    const std::lock_guard guard(mutex_);
    if (cookie_ != cookie) {
      return nullptr;
    }
    cookie_ = 0;
    return std::move(object_);
  }

  // A new reference to the object; null when the registration does not
  // serve cookie.
  ComPtr<IUnknown> Object(DWORD cookie) {
    const std::lock_guard guard(mutex_);
    return cookie_ == cookie ? object_ : nullptr;
  }

 private:
  std::mutex mutex_;
  DWORD cookie_ = 0;
  ComPtr<IUnknown> object_;
};

class StdGlobalInterfaceTable final : public IGlobalInterfaceTable {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    if (riid != IID_IUnknown && riid != IID_IGlobalInterfaceTable) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IGlobalInterfaceTable*>(this);
    return S_OK;
  }
  // Lives as long as the process: references are not counted.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT RegisterInterfaceInGlobal(IUnknown* pUnk, REFIID /*riid*/, DWORD* pdwCookie) override {
    if (pUnk == nullptr || pdwCookie == nullptr) {
      return E_INVALIDARG;
    }
    try {
      const auto taken = registrations_.Take();
      if (!taken) {
        return E_OUTOFMEMORY;
      }
      taken->entry.Open(taken->handle, ComPtr<IUnknown>(pUnk));
      *pdwCookie = taken->handle;
      return S_OK;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

  HRESULT RevokeInterfaceFromGlobal(DWORD dwCookie) override {
    Registration* registration = Find(dwCookie);
    // Released outside the registration's guard: the object's release may
    // call back in.
    const ComPtr<IUnknown> revoked = registration != nullptr ? registration->Close(dwCookie) : nullptr;
    if (!revoked) {
      return E_INVALIDARG;
    }
    registrations_.GiveBack(dwCookie);
    return S_OK;
  }

  HRESULT GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) override {
    if (ppv == nullptr) {
      return E_INVALIDARG;
    }
    *ppv = nullptr;
    Registration* registration = Find(dwCookie);
    const ComPtr<IUnknown> object = registration != nullptr ? registration->Object(dwCookie) : nullptr;
    if (!object) {
      return E_INVALIDARG;
    }
    return object->QueryInterface(riid, ppv);
  }

 private:
  Registration* Find(DWORD cookie) { return cookie != 0 ? registrations_.Find(cookie) : nullptr; }

  HandleTable<Registration> registrations_;
};

StdGlobalInterfaceTable& TheTable() {
  // Never destroyed: objects still registered at exit may belong to
  // modules that are already gone.
  static auto* const table = new StdGlobalInterfaceTable();
  return *table;
}

}  // namespace

HRESULT GetStdGlobalInterfaceTable(REFIID riid, void** ppv) noexcept {
  try {
    return TheTable().QueryInterface(riid, ppv);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace qarn::compat
