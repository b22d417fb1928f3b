#pragma once

// VARIANT: a tagged value of the automation types. The tag vt says which
// union member is live; VT_BYREF points at the caller's variable instead,
// VT_ARRAY holds a SAFEARRAY of the base type.

#include "compat/automation/VarType.h"
#include "compat/base/Export.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

struct IDispatch;
struct SAFEARRAY;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// Flags of VariantChangeType.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// A boolean becomes "True" or "False" rather than "-1" or "0".
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;
inline constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;

QARN_COMPAT_API void VariantInit(VARIANT* pvarg) noexcept;
// Frees what the VARIANT owns (string, interface reference, array) and
// makes it VT_EMPTY. E_INVALIDARG for null, DISP_E_BADVARTYPE (nothing
// changed) for an unknown tag.
QARN_COMPAT_API HRESULT VariantClear(VARIANT* pvarg) noexcept;
// Deep copy: strings and arrays are copied, interfaces get a reference,
// VT_BYREF copies the pointer. The destination is cleared first; after a
// failure it is VT_EMPTY.
QARN_COMPAT_API HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) noexcept;
// As VariantCopy, but a VT_BYREF source is copied as the value it points to.
QARN_COMPAT_API HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANT* pvargSrc) noexcept;
// Converts among VT_EMPTY, the integer types, VT_R4, VT_R8, VT_BOOL and
// VT_BSTR (a same-type change is a copy; a VT_BYREF source is read through
// its pointer). pvargDest may equal pvarSrc; it is changed only on success.
// DISP_E_TYPEMISMATCH for text that is no number or boolean and for
// unsupported pairs, DISP_E_OVERFLOW for values out of the target's range,
// DISP_E_BADVARTYPE for an unknown tag. Numbers are read and written
// independently of the locale; doubles round half to even into integers.
QARN_COMPAT_API HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, USHORT wFlags,
                                          VARTYPE vt) noexcept;
QARN_COMPAT_API HRESULT VariantChangeTypeEx(VARIANT* pvargDest, const VARIANT* pvarSrc, LCID lcid, USHORT wFlags,
                                            VARTYPE vt) noexcept;

#define V_VT(v) ((v)->vt)
#define V_ISBYREF(v) (((v)->vt & VT_BYREF) != 0)
#define V_ISARRAY(v) (((v)->vt & VT_ARRAY) != 0)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R8(v) ((v)->dblVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_BSTR(v) ((v)->bstrVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_ARRAY(v) ((v)->parray)
