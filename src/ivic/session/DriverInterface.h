#pragma once
// One interface of a session's driver object, for the length of one call.

#include "compat/base/Guid.h"
#include "compat/object/ComPtr.h"
#include "ivic/errors/IviCError.h"
#include "ivic/session/DriverInterfaces.h"
#include "ivic/session/Session.h"

namespace qarn::ivic {

// The session's driver object asked for I; the caller owns the reference.
// A refused QueryInterface becomes 0x80000000, recorded on vi.
template <class I>
requires kIsDriverInterface<I>
[[nodiscard]] ViStatus GetDriverInterface(ViSession vi, compat::ComPtr<I>* out) noexcept {
  out->Reset();
  compat::ComPtr<IUnknown> driver;
  const ViStatus fetched = GetDriverUnknown(vi, driver.ReleaseAndGetAddressOf());
  if (fetched != VI_SUCCESS) {
    return fetched;
  }
  const HRESULT hr =
      driver->QueryInterface(compat::IidOf<I>(), reinterpret_cast<void**>(out->ReleaseAndGetAddressOf()));
  if (FAILED(hr) || !*out) {
    out->Reset();
    return HrToViStatusWithoutErrorInfo(vi, FAILED(hr) ? hr : E_NOINTERFACE);
  }
  return VI_SUCCESS;
}

}  // namespace qarn::ivic
