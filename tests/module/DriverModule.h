#pragma once
// The driver module loaded by path, with its five entry points.

#include <string>

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

namespace qarn::test {

class DriverModule {
 public:
  // Loads the module from `path` (the built one by default) and resolves the
  // entry points; fails the test when anything is missing.
  explicit DriverModule(const std::string& path = QARN_DRIVER_MODULE);
  ~DriverModule();
  DriverModule(const DriverModule&) = delete;
  DriverModule& operator=(const DriverModule&) = delete;

  HRESULT (*GetClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*CanUnloadNow)() = nullptr;
  HRESULT (*RegisterServer)() = nullptr;
  HRESULT (*UnregisterServer)() = nullptr;
  HRESULT (*Install)(BOOL, LPCOLESTR) = nullptr;

 private:
  void* handle_ = nullptr;
};

// The ids the module registers (they must match the module's own).
CLSID DriverClassId();
GUID DriverAppId();
GUID DriverLibraryId();

}  // namespace qarn::test
