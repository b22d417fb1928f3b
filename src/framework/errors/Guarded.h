#pragma once
// Runs a driver member body so that no exception leaves it: std::bad_alloc
// becomes E_OUTOFMEMORY, a ComException its HRESULT, anything else E_FAIL.

#include "compat/base/ComException.h"
#include "compat/base/Types.h"

namespace qarn::framework {

template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return compat::HResultFromCurrentException();
  }
}

}  // namespace qarn::framework
