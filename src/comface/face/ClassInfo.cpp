/*
 * Reads the coclass type information from the registered type library on the first Get, under the
 * lock, and keeps it in info_. Each caller then gets its own reference to it. A failed read leaves
 * info_ empty, so the next call tries again. ClassGuid always writes GUID_NULL.
 */
#include "comface/face/ClassInfo.h"

#include "compat/base/HResults.h"
#include "compat/typelib/TypeLib.h"
#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::comface {
namespace {

constexpr WORD kLibraryMajor = 3;
constexpr WORD kLibraryMinor = 13;
constexpr LCID kLibraryLocale = 0x0409;

}  // namespace

HRESULT ClassInfo::Get(ITypeInfo** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  const std::lock_guard hold(lock_);
  if (!info_) {
    compat::ComPtr<ITypeLib> library;
    HRESULT hr = LoadRegTypeLib(LIBID_QARNFgenLib, kLibraryMajor, kLibraryMinor, kLibraryLocale,
                                library.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr)) {
      hr = library->GetTypeInfoOfGuid(CLSID_QARNFgen, info_.ReleaseAndGetAddressOf());
    }
    if (FAILED(hr)) {
      // Clears anything the failed step may have left, so a failure is never kept as the cached
      // answer.
      info_.Reset();
      return hr;
    }
  }
  return info_.CopyTo(out);
}

HRESULT ClassGuid(DWORD kind, GUID* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = GUID_NULL;
  return kind == GUIDKIND_DEFAULT_SOURCE_DISP_IID ? E_FAIL : E_INVALIDARG;
}

}  // namespace qarn::comface
