/*
 * Turns store failures into HRESULTs that carry COM error information: StoreError fills an error
 * object with a fixed source and a prefixed description, sets it on the calling thread and returns
 * the code it was given unchanged. NullPointer and StoreErrorFromException are fixed-text wrappers
 * around it.
 */
#include "compat/ivicfg/StoreErrors.h"

#include "compat/automation/ErrorInfo.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"
#include "compat/text/TextConversion.h"

namespace qarn::compat::ivicfg {

HRESULT StoreError(HRESULT hr, const std::string& description) noexcept {
  try {
    ComPtr<ICreateErrorInfo> create;
    // If no error object can be made, the bare HRESULT is returned without error information.
    if (FAILED(CreateErrorInfo(create.ReleaseAndGetAddressOf()))) {
      return hr;
    }
    std::u16string source = u"IviConfigServer";
    std::u16string text = Utf8ToUtf16("IVI configuration store: " + description);
    // Both strings are locals that stay alive until the calls finish.
    create->SetSource(source.data());
    create->SetDescription(text.data());
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create.As(&info))) {
      // The error information is set only if the object answers IErrorInfo; otherwise hr is
      // returned without it.
      SetErrorInfo(0, info.Get());
    }
  } catch (...) {
    // The HRESULT still tells the caller what failed.
  }
  return hr;
}

HRESULT NullPointer() noexcept { return StoreError(E_POINTER, "a null pointer was passed for a result."); }

HRESULT StoreErrorFromException() noexcept {
  const HRESULT hr = HResultFromCurrentException();
  // Only E_OUTOFMEMORY gets its own text; every other code is described as an unexpected failure.
  return StoreError(hr, hr == E_OUTOFMEMORY ? "out of memory." : "unexpected failure.");
}

}  // namespace qarn::compat::ivicfg
