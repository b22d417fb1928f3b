#pragma once

// Putting an object into its running state. Every object here is an
// in-process object that runs from its creation, so there is nothing to do
// beyond checking the pointer.

#include "compat/base/Export.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

// S_OK for an object; E_INVALIDARG for null.
QARN_COMPAT_API HRESULT OleRun(IUnknown* unknown) noexcept;
