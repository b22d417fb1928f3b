#pragma once

// Error information: a description object that a failing call leaves on
// its thread for the caller. Each thread holds at most one; GetErrorInfo
// takes it out of the thread's slot.

#include "compat/base/Export.h"
#include "compat/base/Guid.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

struct IErrorInfo : IUnknown {
  virtual HRESULT GetGUID(GUID* pGUID) = 0;
  virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
  virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
  virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;
};

struct ICreateErrorInfo : IUnknown {
  virtual HRESULT SetGUID(REFGUID rguid) = 0;
  virtual HRESULT SetSource(LPOLESTR szSource) = 0;
  virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;
};

struct ISupportErrorInfo : IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

QARN_INTERFACE_ID(IErrorInfo, IID_IErrorInfo)
QARN_INTERFACE_ID(ICreateErrorInfo, IID_ICreateErrorInfo)
QARN_INTERFACE_ID(ISupportErrorInfo, IID_ISupportErrorInfo)

// Replaces the calling thread's error information (null clears it); the
// thread keeps a reference. E_INVALIDARG when dwReserved is not 0.
QARN_COMPAT_API HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) noexcept;
// Takes the thread's error information: S_OK with the object (the caller
// owns the reference) and the slot emptied, or S_FALSE with null when there
// is none.
QARN_COMPAT_API HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) noexcept;
// A new, empty error object; query it for IErrorInfo to hand it to
// SetErrorInfo.
QARN_COMPAT_API HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) noexcept;
