#pragma once

// An HRESULT raised as a C++ exception inside our own code. It never crosses
// a COM member, a C function or a module entry point: those catch it and
// return its HRESULT (see HResultFromCurrentException).

#include <stdexcept>
#include <string>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

namespace qarn::compat {

// Exported, so that one module can catch what another threw.
class QARN_COMPAT_API ComException : public std::runtime_error {
 public:
  explicit ComException(HRESULT hr, const std::string& what = {});
  ~ComException() override;

  HRESULT Result() const noexcept { return hr_; }

 private:
  HRESULT hr_;
};

// Throws ComException when hr is a failure; gives hr back otherwise.
QARN_COMPAT_API HRESULT ThrowIfFailed(HRESULT hr);

// For use inside a catch (...) block: the HRESULT that the exception in
// flight stands for (E_OUTOFMEMORY for std::bad_alloc, the carried HRESULT
// for ComException, E_FAIL for anything else).
QARN_COMPAT_API HRESULT HResultFromCurrentException() noexcept;

}  // namespace qarn::compat
