// The entry points of the COM server. Static set-up cannot fail, so there
// is no load-time hook; every entry point answers through an HRESULT.

#include "compat/base/HResults.h"
#include "compat/object/ClassFactory.h"
#include "compat/object/ComModule.h"
#include "driver/class/QARNFgen.h"
#include "module/registration/ModuleRegistration.h"
#include "module/server/ServerIds.h"

#define QARN_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

QARN_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  if (clsid != qarn::module::kServerClassId) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return qarn::compat::GetCachedClassObject<qarn::driver::QARNFgen>(iid, ppv);
}

QARN_MODULE_EXPORT HRESULT DllCanUnloadNow() { return qarn::compat::ThisModule().CanUnloadNow(); }

QARN_MODULE_EXPORT HRESULT DllRegisterServer() { return qarn::module::RegisterServer(); }

QARN_MODULE_EXPORT HRESULT DllUnregisterServer() { return qarn::module::UnregisterServer(); }

QARN_MODULE_EXPORT HRESULT DllInstall(BOOL install, LPCOLESTR commandLine) {
  return qarn::module::InstallServer(install, commandLine);
}
