#include "module/DriverModule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "module/server/ServerIds.h"

namespace qarn::test {
namespace {

template <class Function>
void Resolve(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(::dlsym(handle, name));
  EXPECT_NE(out, nullptr) << name;
}

}  // namespace

DriverModule::DriverModule(const std::string& path) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    ADD_FAILURE() << "cannot load " << path << ": " << ::dlerror();
    return;
  }
  Resolve(handle_, "DllGetClassObject", GetClassObject);
  Resolve(handle_, "DllCanUnloadNow", CanUnloadNow);
  Resolve(handle_, "DllRegisterServer", RegisterServer);
  Resolve(handle_, "DllUnregisterServer", UnregisterServer);
  Resolve(handle_, "DllInstall", Install);
}

// Objects of the module may outlive the test's use of it, as with a COM
// server that stays loaded, so the handle is kept open.
DriverModule::~DriverModule() = default;

CLSID DriverClassId() { return module::kServerClassId; }
GUID DriverAppId() { return module::kServerAppId; }
GUID DriverLibraryId() { return module::kServerLibraryId; }

}  // namespace qarn::test
