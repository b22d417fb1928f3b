#include "compat/git/GlobalInterfaceTable.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"

namespace qarn::compat {
namespace {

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
      ComPtr<IUnknown> reference(pUnk);
      std::lock_guard guard(mutex_);
      const DWORD cookie = NextFreeCookie();
      entries_.emplace(cookie, std::move(reference));
      *pdwCookie = cookie;
      return S_OK;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

  HRESULT RevokeInterfaceFromGlobal(DWORD dwCookie) override {
    ComPtr<IUnknown> revoked;
    {
      std::lock_guard guard(mutex_);
      const auto found = entries_.find(dwCookie);
      if (found == entries_.end()) {
        return E_INVALIDARG;
      }
      revoked = std::move(found->second);
      entries_.erase(found);
    }
    // Released outside the lock: the object's release may call back in.
    return S_OK;
  }

  HRESULT GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) override {
    if (ppv == nullptr) {
      return E_INVALIDARG;
    }
    *ppv = nullptr;
    ComPtr<IUnknown> object;
    {
      std::lock_guard guard(mutex_);
      const auto found = entries_.find(dwCookie);
      if (found == entries_.end()) {
        return E_INVALIDARG;
      }
      object = found->second;
    }
    return object->QueryInterface(riid, ppv);
  }

 private:
  DWORD NextFreeCookie() {
    do {
      ++lastCookie_;
    } while (lastCookie_ == 0 || entries_.contains(lastCookie_));
    return lastCookie_;
  }

  std::mutex mutex_;
  std::unordered_map<DWORD, ComPtr<IUnknown>> entries_;
  DWORD lastCookie_ = 0;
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
