#pragma once
// Runs the body of an API call so that no exception leaves it: an exception
// becomes its HRESULT (E_OUTOFMEMORY for an allocation failure).

#include "compat/base/ComException.h"
#include "compat/base/Types.h"

namespace qarn::compat::typelib {

template <class Body>
HRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace qarn::compat::typelib
