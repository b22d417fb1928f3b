#pragma once
// The one place that sets a thread's COM error information for the driver.

#include <cstdint>
#include <string>

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

namespace qarn::framework {

struct ErrorInfoFields {
  // The ProgID registered for it becomes the source; none when unregistered.
  CLSID sourceClassId{};
  std::u16string description;
  uint32_t helpContext = 0;
  // Set together with the help context, and only when both are given.
  std::u16string helpFile;
  IID interfaceId{};
  HRESULT hr = 0;
};

// Sets the error information (none when the object cannot be created) and
// returns fields.hr, or DISP_E_EXCEPTION when that is 0.
HRESULT SetComErrorInfo(const ErrorInfoFields& fields) noexcept;

}  // namespace qarn::framework
