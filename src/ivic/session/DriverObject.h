#pragma once
// Creating a driver object, and opening and closing the session around it.

#include <cstdio>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/ivi/IviSession.h"
#include "compat/object/ComPtr.h"
#include "compat/text/SysString.h"
#include "ivic/errors/IviCError.h"
#include "ivic/session/AnsiToBstr.h"
#include "ivic/session/ComStart.h"
#include "ivic/session/Session.h"

namespace qarn::ivic {

// A new, uninitialised object of the class, asked for IUnknown.
[[nodiscard]] HRESULT CreateDriverObject(REFCLSID classId, IUnknown** object) noexcept;

// Records that the object could not be made; 0x80000000.
ViStatus ReportCreationFailure(ViSession vi, HRESULT hr) noexcept;

// Copies the error recorded on one session to another (session 0 keeps what
// a session that is going away recorded).
void CopyRecordedError(ViSession from, ViSession to) noexcept;

namespace detail {

// Owns the COM strings of the open's arguments.
class OpenArguments {
 public:
  OpenArguments(ViConstString resource, ViConstString options) {
    bool resourceOk = false;
    bool optionsOk = false;
    resource_ = AnsiToBstr(resource, &resourceOk);
    options_ = AnsiToBstr(options, &optionsOk);
    ok_ = resourceOk && optionsOk;
  }
  ~OpenArguments() {
    SysFreeString(resource_);
    SysFreeString(options_);
  }
  OpenArguments(const OpenArguments&) = delete;
  OpenArguments& operator=(const OpenArguments&) = delete;

  bool Ok() const { return ok_; }
  BSTR Resource() const { return resource_; }
  BSTR Options() const { return options_; }

 private:
  BSTR resource_ = nullptr;
  BSTR options_ = nullptr;
  bool ok_ = false;
};

inline VARIANT_BOOL ToVariantBool(ViBoolean value) { return value != 0 ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace detail

// The open: a new object of the class is initialised through its Root
// interface (IIviDriver) and only then registered under a new session. A
// failure leaves nothing behind and is recorded on session 0.
template <class Root>
[[nodiscard]] ViStatus OpenDriverSession(REFCLSID classId, ViConstString resource, ViBoolean idQuery, ViBoolean reset,
                                         ViConstString options, ViSession* vi) noexcept {
  if (vi == nullptr) {
    return kStatusNullPointer;
  }
  *vi = 0;
  try {
    compat::ComPtr<IUnknown> object;
    HRESULT hr = CreateDriverObject(classId, object.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
      return ReportCreationFailure(0, hr);
    }
    compat::ComPtr<Root> root;
    if (FAILED(hr = object.As(&root)) || !root) {
      return HrToViStatusWithoutErrorInfo(0, FAILED(hr) ? hr : E_NOINTERFACE);
    }
    const detail::OpenArguments arguments(resource, options);
    if (!arguments.Ok()) {
      return ReportStatus(0, kStatusOutOfMemory);
    }
    hr = root->Initialize(arguments.Resource(), detail::ToVariantBool(idQuery), detail::ToVariantBool(reset),
                          arguments.Options());
    if (FAILED(hr)) {
      return HrToViStatus(0, hr);
    }
    ViSession made = 0;
    const ViStatus created = CreateSession(root.Get(), &made);
    if (created != VI_SUCCESS) {
      if (made != 0) {
        CopyRecordedError(made, 0);
        DiscardSession(made);
      } else {
        (void)SetIviCErrorFromTable(0, created, created);
      }
      (void)root->Close();
      (void)SetErrorInfo(0, nullptr);  // what Close left is not this call's
      return created;
    }
    *vi = made;
    return HrToViStatus(made, hr);
  } catch (...) {
    return ReportStatus(0, kStatusOutOfMemory);
  }
}

// The close: Close through Root, then the session goes whatever Close said.
// A failed Close is also recorded on session 0, where it outlives the session.
template <class Root>
[[nodiscard]] ViStatus CloseDriverSession(ViSession vi) noexcept {
  compat::ComPtr<IUnknown> object;
  const ViStatus fetched = GetDriverUnknown(vi, object.ReleaseAndGetAddressOf());
  if (fetched != VI_SUCCESS) {
    return fetched;
  }
  compat::ComPtr<Root> root;
  const HRESULT asked = object.As(&root);
  const ViStatus closed = FAILED(asked) || !root
                              ? HrToViStatusWithoutErrorInfo(vi, FAILED(asked) ? asked : E_NOINTERFACE)
                              : HrToViStatus(vi, root->Close());
  if (closed < 0) {
    CopyRecordedError(vi, 0);
  }
  const ViStatus removed = CloseSession(vi);
  return closed != VI_SUCCESS ? closed : removed;
}

}  // namespace qarn::ivic
