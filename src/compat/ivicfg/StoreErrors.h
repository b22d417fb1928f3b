#pragma once

// Failures of the configuration store objects: the HRESULT with error
// information (source "IviConfigServer") on the calling thread.

#include <string>

#include "compat/base/Types.h"

namespace qarn::compat::ivicfg {

HRESULT StoreError(HRESULT hr, const std::string& description) noexcept;
HRESULT NullPointer() noexcept;
// For catch (...) blocks: the exception in flight as a store error.
HRESULT StoreErrorFromException() noexcept;

}  // namespace qarn::compat::ivicfg
