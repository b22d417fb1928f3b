/*
 * Implements per-thread error information. CreateErrorInfo makes an ErrorObject that a failing
 * call fills through ICreateErrorInfo, SetErrorInfo stores its IErrorInfo in a thread_local slot,
 * and GetErrorInfo moves it out to the caller. The slot holds one reference, so storing replaces
 * the old object and taking empties the slot. Every field of the object is read and written under
 * the object's lock.
 */
#include "compat/automation/ErrorInfo.h"

#include <utility>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/object/ComObject.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"

namespace qarn::compat {
namespace {

// The error object: written through ICreateErrorInfo, read through
// IErrorInfo. It may be handed between threads, so its fields are guarded.
class ErrorObject : public CComObjectRoot, public IErrorInfo, public ICreateErrorInfo {
 public:
  // Lists the two interfaces the object answers to, one per role.
  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {
        InterfaceEntry<ErrorObject, IErrorInfo>(),
        InterfaceEntry<ErrorObject, ICreateErrorInfo>(),
    };
    return map;
  }

  HRESULT GetGUID(GUID* pGUID) override {
    if (pGUID == nullptr) {
      return E_POINTER;
    }
    ObjectLock lock(this);
    *pGUID = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return Read(source_, out); }
  HRESULT GetDescription(BSTR* out) override { return Read(description_, out); }
  HRESULT GetHelpFile(BSTR* out) override { return Read(helpFile_, out); }
  HRESULT GetHelpContext(DWORD* out) override {
    if (out == nullptr) {
      return E_POINTER;
    }
    ObjectLock lock(this);
    *out = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID guid) override {
    ObjectLock lock(this);
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR text) override { return Write(source_, text); }
  HRESULT SetDescription(LPOLESTR text) override { return Write(description_, text); }
  HRESULT SetHelpFile(LPOLESTR text) override { return Write(helpFile_, text); }
  HRESULT SetHelpContext(DWORD context) override {
    ObjectLock lock(this);
    helpContext_ = context;
    return S_OK;
  }

 private:
  // Copies under the lock so a concurrent Write cannot free the string being copied.
  HRESULT Read(const Bstr& field, BSTR* out) {
    ObjectLock lock(this);
    return field.CopyTo(out);
  }

  HRESULT Write(Bstr& field, LPOLESTR text) {
    try {
      // The copy is made before locking, so an allocation failure returns before the field is
      // touched, and no allocation happens while the lock is held.
      Bstr copy(text);
      ObjectLock lock(this);
      field = std::move(copy);
      return S_OK;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

  GUID guid_ = GUID_NULL;
  Bstr source_;
  Bstr description_;
  Bstr helpFile_;
  DWORD helpContext_ = 0;
};

ComPtr<IErrorInfo>& ThreadSlot() noexcept {
  // One slot per thread; the reference it holds is released when the thread ends.
  thread_local ComPtr<IErrorInfo> slot;
  return slot;
}

}  // namespace
}  // namespace qarn::compat

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) noexcept {
  if (dwReserved != 0) {
    return E_INVALIDARG;
  }
  // Swap first, release after: the old object's release may run any code.
  qarn::compat::ComPtr<IErrorInfo> replaced(perrinfo);
  replaced.Swap(qarn::compat::ThreadSlot());
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) noexcept {
  if (dwReserved != 0) {
    return E_INVALIDARG;
  }
  if (pperrinfo == nullptr) {
    return E_POINTER;
  }
  *pperrinfo = qarn::compat::ThreadSlot().Detach();
  return *pperrinfo == nullptr ? S_FALSE : S_OK;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) noexcept {
  using namespace qarn::compat;
  if (pperrinfo == nullptr) {
    return E_POINTER;
  }
  *pperrinfo = nullptr;
  CComObjectNoLock<ErrorObject>* object = nullptr;
  const HRESULT hr = CComObjectNoLock<ErrorObject>::CreateInstance(&object);
  if (FAILED(hr) || object == nullptr) {
    return FAILED(hr) ? hr : E_UNEXPECTED;
  }
  // The reference handed to the caller is taken here; *pperrinfo gets the ICreateErrorInfo base of
  // the object.
  object->AddRef();
  *pperrinfo = object;
  return S_OK;
}
