#pragma once

// The process's standard global interface table: interface pointers
// registered under a cookie, so that any thread can fetch them later. There
// is no marshalling: the table keeps one reference per registration and
// hands out the object's own interfaces.

#include "compat/base/Export.h"
#include "compat/base/Guid.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

struct IGlobalInterfaceTable : IUnknown {
  virtual HRESULT RegisterInterfaceInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie) = 0;
  virtual HRESULT RevokeInterfaceFromGlobal(DWORD dwCookie) = 0;
  virtual HRESULT GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) = 0;
};

inline constexpr IID IID_IGlobalInterfaceTable = {
    0x00000146, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr CLSID CLSID_StdGlobalInterfaceTable = {
    0x00000323, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

QARN_INTERFACE_ID(IGlobalInterfaceTable, IID_IGlobalInterfaceTable)

namespace qarn::compat {

// The one table of the process, asked for riid (what creating
// CLSID_StdGlobalInterfaceTable gives). The table lives until the process
// ends; what is still registered then is never released.
//
// Register: E_INVALIDARG for a null object or cookie pointer, E_OUTOFMEMORY
// when 65,472 registrations are held; the cookie is never 0, and a revoked
// cookie does not name a later registration for millions of them. Revoke and
// Get: E_INVALIDARG for a cookie that is not registered; Get answers with
// the object's QueryInterface for riid. Fetches under different cookies do
// not wait for each other.
QARN_COMPAT_API HRESULT GetStdGlobalInterfaceTable(REFIID riid, void** ppv) noexcept;

}  // namespace qarn::compat
