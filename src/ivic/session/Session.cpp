/*
 * Each IVI-C session keeps the global-interface-table cookie of its driver object in the session
 * library's data slot. CreateSession registers the object and stores the cookie. GetDriverUnknown
 * reads the cookie under the session lock and fetches the object from the table. CloseSession and
 * DiscardSession revoke the cookie and dispose of the session. Every operation opens the table
 * afresh, and failures are recorded on the session with the fixed texts below.
 */
#include "ivic/session/Session.h"

#include <cstdint>

#include "compat/activation/Activation.h"
#include "compat/git/GlobalInterfaceTable.h"
#include "compat/ivi/IviSession.h"
#include "compat/object/ComPtr.h"
#include "ivic/errors/IviCError.h"
#include "ivic/session/ComStart.h"

namespace qarn::ivic {
namespace {

using compat::ComPtr;

constexpr const char* kNoCom = "Could not initialize COM.";
constexpr const char* kNoTable = "Could not access global interface table.";
constexpr const char* kNoFetch = "Could not retrieve pointer to IVI-COM driver from global interface table.";
constexpr const char* kNoRegister = "Could not register IVI-COM driver pointer in global interface table.";
constexpr const char* kNoRevoke = "Could not remove IVI-COM driver pointer from global interface table.";

// The process's table, obtained anew for each use.
HRESULT OpenTable(ComPtr<IGlobalInterfaceTable>* table) {
  return CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                          reinterpret_cast<void**>(table->ReleaseAndGetAddressOf()));
}

// The cookie travels through the pointer-sized data slot as an integer, and DataToCookie reverses
// this, so a stored cookie 5 reads back as 5.
ViAddr CookieToData(DWORD cookie) { return reinterpret_cast<ViAddr>(static_cast<uintptr_t>(cookie)); }

DWORD DataToCookie(ViAddr data) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(data)); }

// A failure of the session library, recorded with its table text.
ViStatus SessionFailure(ViSession vi, ViStatus status) {
  // The session library's status doubles as the HRESULT looked up in the error table.
  return SetIviCErrorFromTable(vi, status, static_cast<HRESULT>(status));
}

ViStatus ReadCookie(ViSession vi, DWORD* cookie) {
  ViAddr data = nullptr;
  const ViStatus status = IviSession_GetDataPtr(vi, &data);
  if (status != VI_SUCCESS) {
    return SessionFailure(vi, status);
  }
  *cookie = DataToCookie(data);
  return VI_SUCCESS;
}

// Holds the session lock; session 0 has none.
class SessionLockHold {
 public:
  explicit SessionLockHold(ViSession vi) : vi_(vi) {
    // Session 0 is never locked. A failed lock leaves locked_ false, so the destructor never
    // unlocks a lock it does not hold.
    locked_ = vi_ != 0 && IviSession_Lock(vi_, nullptr) == VI_SUCCESS;
  }
  ~SessionLockHold() {
    if (locked_) {
      (void)IviSession_Unlock(vi_, nullptr);
    }
  }
  SessionLockHold(const SessionLockHold&) = delete;
  SessionLockHold& operator=(const SessionLockHold&) = delete;

 private:
  ViSession vi_;
  bool locked_ = false;
};

}  // namespace

ViStatus CreateSession(IUnknown* driver, ViSession* vi) noexcept {
  *vi = 0;
  const ViStatus created = IviSession_New(vi);
  if (created != VI_SUCCESS) {
    return created;
  }
  ComPtr<IGlobalInterfaceTable> table;
  if (FAILED(OpenTable(&table))) {
    // The new session stays in *vi with this failure recorded on it, and the caller must dispose
    // of it.
    return SetIviCError(*vi, kStatusCannotRecover, kNoTable);
  }
  DWORD cookie = 0;
  if (FAILED(table->RegisterInterfaceInGlobal(driver, IID_IUnknown, &cookie))) {
    return SetIviCError(*vi, kStatusCannotRecover, kNoRegister);
  }
  const ViStatus stored = IviSession_SetDataPtr(*vi, CookieToData(cookie));
  if (stored != VI_SUCCESS) {
    (void)table->RevokeInterfaceFromGlobal(cookie);
    return SessionFailure(*vi, stored);
  }
  return VI_SUCCESS;
}

ViStatus GetDriverUnknown(ViSession vi, IUnknown** driver) noexcept {
  *driver = nullptr;
  // The hold lives until return, so COM start-up, the cookie read and the table fetch all run
  // under the lock.
  const SessionLockHold hold(vi);
  if (FAILED(EnsureComInitialized())) {
    return SetIviCError(vi, kStatusCannotRecover, kNoCom);
  }
  DWORD cookie = 0;
  const ViStatus read = ReadCookie(vi, &cookie);
  if (read != VI_SUCCESS) {
    return read;
  }
  ComPtr<IGlobalInterfaceTable> table;
  if (FAILED(OpenTable(&table))) {
    return SetIviCError(vi, kStatusCannotRecover, kNoTable);
  }
  // The table hands back an interface the caller owns. On failure *driver is reset, so the caller
  // never sees a partial result.
  if (FAILED(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, reinterpret_cast<void**>(driver)))) {
    *driver = nullptr;
    return SetIviCError(vi, kStatusCannotRecover, kNoFetch);
  }
  return VI_SUCCESS;
}

ViStatus CloseSession(ViSession vi) noexcept {
  DWORD cookie = 0;
  const ViStatus read = ReadCookie(vi, &cookie);
  if (read != VI_SUCCESS) {
    return read;
  }
  // A failed revocation does not stop the disposal, and its status wins over the disposal's.
  ViStatus revoked = VI_SUCCESS;
  ComPtr<IGlobalInterfaceTable> table;
  if (FAILED(OpenTable(&table))) {
    revoked = SetIviCError(vi, kStatusCannotRecover, kNoTable);
  } else if (FAILED(table->RevokeInterfaceFromGlobal(cookie))) {
    revoked = SetIviCError(vi, kStatusCannotRecover, kNoRevoke);
  }
  const ViStatus disposed = IviSession_Dispose(vi);
  return revoked != VI_SUCCESS ? revoked : disposed;
}

void DiscardSession(ViSession vi) noexcept {
  ViAddr data = nullptr;
  ComPtr<IGlobalInterfaceTable> table;
  // A null data slot means no cookie was stored, so nothing is revoked. The session is disposed of
  // in every case.
  if (IviSession_GetDataPtr(vi, &data) == VI_SUCCESS && data != nullptr && SUCCEEDED(OpenTable(&table))) {
    (void)table->RevokeInterfaceFromGlobal(DataToCookie(data));
  }
  (void)IviSession_Dispose(vi);
}

}  // namespace qarn::ivic
