// A module whose registration entry points fail, for qarn-regsvr's
// messages: DllRegisterServer returns E_ACCESSDENIED and
// DllUnregisterServer throws kRegSvrFaultText.

#include <stdexcept>

#include "compat/base/HResults.h"
#include "compat/platform/LoaderTestModules.h"

#define FAULT_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

FAULT_SERVER_EXPORT HRESULT DllRegisterServer() { return E_ACCESSDENIED; }

FAULT_SERVER_EXPORT HRESULT DllUnregisterServer() { throw std::runtime_error(kRegSvrFaultText); }
