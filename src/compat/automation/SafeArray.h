#pragma once

// SAFEARRAY: a self-describing array of one or more dimensions, each with
// its own lower bound. Dimensions are numbered from 1 (the first bound given
// to SafeArrayCreate). The descriptor keeps its bounds in reverse order
// (rgsabound[cDims - d] describes dimension d), and an index vector pairs
// with the descriptor: rgIndices[0] indexes dimension cDims. Elements of
// the last dimension are adjacent in memory.
//
// Every access checks its indices against the bounds. Arrays whose data
// would exceed 2 GiB are refused.

#include <type_traits>

#include "compat/automation/VarType.h"
#include "compat/automation/Variant.h"
#include "compat/base/Export.h"
#include "compat/base/HResults.h"
#include "compat/base/Types.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries
};

inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

// Null for a type that cannot be an element, no dimensions, bounds whose
// upper end does not fit a LONG, or too much data. Elements start zeroed
// (null strings and interfaces, empty VARIANTs).
QARN_COMPAT_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) noexcept;
QARN_COMPAT_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) noexcept;
// Frees the elements (strings, references, VARIANTs) and the array. S_OK
// for null; DISP_E_ARRAYISLOCKED while the data is accessed.
QARN_COMPAT_API HRESULT SafeArrayDestroy(SAFEARRAY* psa) noexcept;
// Changes the bounds of dimension 1, whose elements lie furthest apart, so
// that every element kept stays where it is: new elements start zeroed,
// dropped ones are freed. E_INVALIDARG for bounds SafeArrayCreate would
// refuse, DISP_E_ARRAYISLOCKED while the data is accessed.
QARN_COMPAT_API HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) noexcept;
// A deep copy with the same type and bounds.
QARN_COMPAT_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) noexcept;

QARN_COMPAT_API UINT SafeArrayGetDim(SAFEARRAY* psa) noexcept;
QARN_COMPAT_API UINT SafeArrayGetElemsize(SAFEARRAY* psa) noexcept;
QARN_COMPAT_API HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) noexcept;
// DISP_E_BADINDEX for a dimension outside 1..cDims.
QARN_COMPAT_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) noexcept;
QARN_COMPAT_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) noexcept;

// Copies one element out: strings are copied, interfaces get a reference,
// VARIANTs are copied into *pv (which is overwritten, not cleared).
// DISP_E_BADINDEX outside the bounds.
QARN_COMPAT_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) noexcept;
// Stores a copy of one element, releasing the old one. For VT_BSTR,
// VT_UNKNOWN and VT_DISPATCH arrays pv is the string or interface pointer
// itself; for every other type it points at the value.
QARN_COMPAT_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) noexcept;
QARN_COMPAT_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) noexcept;

// Pins the data (the array cannot be destroyed until unlocked).
QARN_COMPAT_API HRESULT SafeArrayLock(SAFEARRAY* psa) noexcept;
QARN_COMPAT_API HRESULT SafeArrayUnlock(SAFEARRAY* psa) noexcept;
QARN_COMPAT_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) noexcept;
QARN_COMPAT_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) noexcept;

namespace qarn::compat {

// One-dimensional arrays of an element type that owns nothing (numbers,
// dates, booleans; not texts, interfaces or VARIANTs), made without zeroing
// their data first; null for the other types and wherever
// SafeArrayCreateVector gives null. Unset: the maker writes every element
// (or cuts the array with SafeArrayRedim) before anyone reads it. Copy: the
// `count` elements at `elements` (which may be null only for none), in one
// copy.
QARN_COMPAT_API SAFEARRAY* SafeArrayCreateVectorUnset(VARTYPE vt, LONG lLbound, ULONG cElements) noexcept;
QARN_COMPAT_API SAFEARRAY* SafeArrayCreateVectorCopy(VARTYPE vt, LONG lLbound, ULONG cElements,
                                                     const void* elements) noexcept;

// Whether the array's element type may be read into or written from T:
// the tags whose values have T's C++ type. (VARIANT_BOOL and SHORT are one
// C++ type, so int16_t accepts VT_I2 and VT_BOOL.)
template <class T>
constexpr bool ElementTypeFits(VARTYPE vt) noexcept {
  if constexpr (std::is_same_v<T, double>) {
    return vt == VT_R8 || vt == VT_DATE;
  } else if constexpr (std::is_same_v<T, float>) {
    return vt == VT_R4;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return vt == VT_I4 || vt == VT_INT || vt == VT_ERROR;
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return vt == VT_UI4 || vt == VT_UINT;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return vt == VT_I2 || vt == VT_BOOL;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return vt == VT_UI2;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return vt == VT_I8 || vt == VT_CY;
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    return vt == VT_UI8;
  } else if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, char>) {
    return vt == VT_I1;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return vt == VT_UI1;
  } else if constexpr (std::is_same_v<T, BSTR>) {
    return vt == VT_BSTR;
  } else if constexpr (std::is_same_v<T, IUnknown*>) {
    return vt == VT_UNKNOWN;
  } else if constexpr (std::is_same_v<T, IDispatch*>) {
    return vt == VT_DISPATCH;
  } else if constexpr (std::is_same_v<T, VARIANT>) {
    return vt == VT_VARIANT;
  } else {
    static_assert(!sizeof(T), "no array element type has this C++ type");
    return false;
  }
}

// SafeArrayGetElement with the element type checked against T first:
// DISP_E_TYPEMISMATCH when the array holds another type.
template <class T>
HRESULT SafeArrayGetElementOf(SAFEARRAY* psa, const LONG* rgIndices, T* out) noexcept {
  VARTYPE vt = VT_EMPTY;
  const HRESULT hr = SafeArrayGetVartype(psa, &vt);
  if (FAILED(hr) || out == nullptr) {
    return FAILED(hr) ? hr : E_INVALIDARG;
  }
  return ElementTypeFits<T>(vt) ? SafeArrayGetElement(psa, rgIndices, out) : DISP_E_TYPEMISMATCH;
}

// SafeArrayPutElement with the element type checked against T first.
template <class T>
HRESULT SafeArrayPutElementOf(SAFEARRAY* psa, const LONG* rgIndices, T value) noexcept {
  VARTYPE vt = VT_EMPTY;
  const HRESULT hr = SafeArrayGetVartype(psa, &vt);
  if (FAILED(hr)) {
    return hr;
  }
  if (!ElementTypeFits<T>(vt)) {
    return DISP_E_TYPEMISMATCH;
  }
  if constexpr (std::is_pointer_v<T>) {
    return SafeArrayPutElement(psa, rgIndices, value);
  } else {
    return SafeArrayPutElement(psa, rgIndices, &value);
  }
}

}  // namespace qarn::compat
