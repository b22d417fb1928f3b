// CoGetClassObject and CoCreateInstance for in-process servers.

#include <string>

#include "compat/activation/Activation.h"
#include "compat/activation/BuiltInClasses.h"
#include "compat/activation/ClassKeys.h"
#include "compat/activation/ModuleCache.h"
#include "compat/base/Apartment.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"

using qarn::compat::ClassKeyPath;
using qarn::compat::LoadedModules;
using qarn::compat::ReadClassesDefault;

namespace {

// Built-in classes are checked first, so a registry entry for one of their CLSIDs is never read.
// Any other class needs an InprocServer32 default value naming the module whose DllGetClassObject
// gives the answer.
HRESULT ClassObjectFromModule(REFCLSID clsid, REFIID iid, void** ppv) {
  if (HRESULT hr = S_OK; qarn::compat::GetBuiltInClassObject(clsid, iid, ppv, hr)) {
    return hr;
  }
  std::string path;
  if (const LONG status = ReadClassesDefault(ClassKeyPath(clsid, "InprocServer32"), path); status != ERROR_SUCCESS) {
    // Not "not registered" when the registration may be in a hive that could not be read.
    return status == ERROR_FILE_NOT_FOUND ? REGDB_E_CLASSNOTREG : REGDB_E_READREGDB;
  }
  DllGetClassObjectFunction entry = nullptr;
  // entry is usable only when this succeeds; a failing HRESULT from the module cache is handed
  // back unchanged.
  if (const HRESULT hr = LoadedModules().EntryPoint(path, entry); FAILED(hr)) {
    return hr;
  }
  return entry(clsid, iid, ppv);
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* /*serverInfo*/, REFIID iid, void** ppv) noexcept {
  // *ppv is set to null right after the pointer test, so every later failure leaves the caller
  // holding null.
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  if (!qarn::compat::IsComInitialized()) {
    return CO_E_NOTINITIALIZED;
  }
  // Without the in-process bit there is nothing to serve, because no other kind of server exists
  // here.
  if ((context & CLSCTX_INPROC_SERVER) == 0) {
    return REGDB_E_CLASSNOTREG;
  }
  // Exceptions from the registry read or the module load become an HRESULT, so the noexcept
  // promise holds.
  try {
    return ClassObjectFromModule(clsid, iid, ppv);
  } catch (...) {
    return qarn::compat::HResultFromCurrentException();
  }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** ppv) noexcept {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  // On failure factory stays null and there is nothing to release.
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) {
    return hr;
  }
  try {
    hr = factory->CreateInstance(outer, iid, ppv);
  } catch (...) {
    hr = qarn::compat::HResultFromCurrentException();
  }
  // The reference from CoGetClassObject is released whether CreateInstance succeeded, failed or
  // threw.
  factory->Release();
  return hr;
}
