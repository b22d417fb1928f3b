/*
 * Implements the VARIANT lifetime calls. VariantClear frees by tag and resets to VT_EMPTY only on
 * success. VariantCopy and VariantCopyInd share CheckedCopy, which checks the source tag and fills
 * a local VARIANT through CopyOwnedValue or CopyReferencedValue. Only after that succeeds does it
 * clear the destination and move the local in.
 */
#include "compat/automation/Variant.h"

#include <cstring>

#include "compat/automation/SafeArray.h"
#include "compat/automation/VarTypeInfo.h"
#include "compat/base/HResults.h"
#include "compat/text/SysString.h"

namespace qarn::compat {
namespace {

HRESULT CopyString(BSTR source, BSTR& target) noexcept {
  // A null string copies as null with S_OK; E_OUTOFMEMORY comes back only when a non-null source
  // failed to allocate.
  target = source == nullptr ? nullptr : SysAllocStringLen(source, SysStringLen(source));
  return source != nullptr && target == nullptr ? E_OUTOFMEMORY : S_OK;
}

void AddRefIfSet(IUnknown* unknown) noexcept {
  if (unknown != nullptr) {
    unknown->AddRef();
  }
}

// Copies what source holds into target, which holds nothing yet. Strings and
// arrays are duplicated, interfaces referenced; a reference stays a reference.
HRESULT CopyOwnedValue(const VARIANT& source, VARIANT& target) noexcept {
  target = source;
  if ((source.vt & VT_BYREF) != 0) {
    return S_OK;  // the caller's variable: only the pointer is copied
  }
  if ((source.vt & VT_ARRAY) != 0) {
    // Dropped before copying, so a failed SafeArrayCopy does not leave target sharing the source's
    // array, which clearing target would then destroy.
    target.parray = nullptr;
    return source.parray == nullptr ? S_OK : SafeArrayCopy(source.parray, &target.parray);
  }
  if (source.vt == VT_BSTR) {
    return CopyString(source.bstrVal, target.bstrVal);
  }
  if (IsInterfaceType(source.vt)) {
    // punkVal and pdispVal share one union slot, so this covers VT_DISPATCH too.
    AddRefIfSet(source.punkVal);
  }
  return S_OK;
}

// The value that a VT_BYREF variant points at, as a variant that holds it.
HRESULT CopyReferencedValue(const VARIANT& source, VARIANT& target) noexcept {
  const VARTYPE pointed = source.vt & ~VT_BYREF;
  if (source.byref == nullptr) {
    return E_INVALIDARG;
  }
  if (pointed == VT_VARIANT) {
    // The pointed-to VARIANT goes through VariantCopy, so if it is itself VT_BYREF the result
    // stays a reference.
    return VariantCopy(&target, source.pvarVal);
  }
  VARIANT value;
  VariantInit(&value);
  value.vt = pointed;
  if ((pointed & VT_ARRAY) != 0) {
    value.parray = *source.pparray;
  } else {
    // value was zeroed by VariantInit, so only the base type's bytes land at the start of the
    // union; for VT_BYREF|VT_I2 that is 2 bytes, later read as iVal. value only borrows, so it is
    // never cleared; CopyOwnedValue makes the owned copy, e.g. duplicating the array read through
    // pparray.
    std::memcpy(&value.llVal, source.byref, ValueSizeOf(pointed));
  }
  return CopyOwnedValue(value, target);
}

HRESULT CheckedCopy(VARIANT* pvargDest, const VARIANT* pvargSrc, bool dereference) noexcept {
  if (pvargDest == nullptr || pvargSrc == nullptr) {
    return E_INVALIDARG;
  }
  if (!IsValidVariantType(pvargSrc->vt)) {
    return DISP_E_BADVARTYPE;
  }
  // Build the copy aside first: source and destination may be the same.
  VARIANT copy;
  VariantInit(&copy);
  const bool throughReference = dereference && (pvargSrc->vt & VT_BYREF) != 0;
  // With dereference, a VT_BYREF variant may be replaced in place by its own value, which works
  // because the copy is built aside.
  if (!throughReference && pvargDest == pvargSrc) {
    return S_OK;
  }
  const HRESULT hr = throughReference ? CopyReferencedValue(*pvargSrc, copy) : CopyOwnedValue(*pvargSrc, copy);
  if (FAILED(hr)) {
    VariantClear(&copy);
    VariantClear(pvargDest);
    return hr;
  }
  // The destination is cleared only once the copy exists; if that clearing fails, the copy is
  // discarded and the destination keeps its value.
  const HRESULT cleared = VariantClear(pvargDest);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *pvargDest = copy;
  return S_OK;
}

}  // namespace
}  // namespace qarn::compat

void VariantInit(VARIANT* pvarg) noexcept {
  if (pvarg != nullptr) {
    std::memset(pvarg, 0, sizeof *pvarg);
  }
}

HRESULT VariantClear(VARIANT* pvarg) noexcept {
  using namespace qarn::compat;
  if (pvarg == nullptr) {
    return E_INVALIDARG;
  }
  if (!IsValidVariantType(pvarg->vt)) {
    return DISP_E_BADVARTYPE;
  }
  HRESULT hr = S_OK;
  if ((pvarg->vt & VT_BYREF) != 0) {
    // The caller's variable is not ours to free.
  } else if ((pvarg->vt & VT_ARRAY) != 0) {
    hr = SafeArrayDestroy(pvarg->parray);
  } else if (pvarg->vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if (IsInterfaceType(pvarg->vt) && pvarg->punkVal != nullptr) {
    pvarg->punkVal->Release();
  }
  // A failed SafeArrayDestroy leaves the variant untouched, still holding its array.
  if (SUCCEEDED(hr)) {
    VariantInit(pvarg);
  }
  return hr;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) noexcept {
  return qarn::compat::CheckedCopy(pvargDest, pvargSrc, false);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANT* pvargSrc) noexcept {
  return qarn::compat::CheckedCopy(pvarDest, pvargSrc, true);
}
