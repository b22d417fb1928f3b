/*
 * Puts nothing into a running state; only a null pointer is refused.
 */
#include "compat/activation/OleRun.h"

#include "compat/base/HResults.h"

HRESULT OleRun(IUnknown* unknown) noexcept { return unknown != nullptr ? S_OK : E_INVALIDARG; }
