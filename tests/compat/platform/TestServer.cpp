// A minimal in-process COM server: one class, a counter, registered under
// the classes root (or the user's classes after DllInstall "user").

#include "compat/platform/TestServer.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "compat/object/ClassFactory.h"
#include "compat/platform/TestCounterObject.h"
#include "compat/registry/Registry.h"
#include "compat/text/TextConversion.h"

// Exports the entry points unmangled and visible, so they can be looked up by name in the loaded
// module.
#define TEST_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class TestCounter : public qarn::test::TestCounterObject<TestCounter> {};

// Set only by DllInstall with the command line "user"; it makes ClassesRoot pick the user's
// classes key.
std::atomic<bool> perUser{false};

std::string ModulePath() {
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&ModulePath), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

// The classes root the registration writes to, opened for writing.
class ClassesRoot {
 public:
  // Per-user registration creates HKEY_CURRENT_USER\Software\Classes and writes there; otherwise
  // it uses HKEY_CLASSES_ROOT and reports success.
  ClassesRoot() {
    if (perUser) {
      status_ = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                                nullptr);
    }
  }
  ~ClassesRoot() { RegCloseKey(key_); }
  ClassesRoot(const ClassesRoot&) = delete;
  ClassesRoot& operator=(const ClassesRoot&) = delete;

  HKEY Get() const { return key_; }
  LONG Status() const { return status_; }

 private:
  HKEY key_ = HKEY_CLASSES_ROOT;
  LONG status_ = ERROR_SUCCESS;
};

LONG SetDefault(HKEY root, const std::string& path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  return status;
}

std::string ClassKey() { return "CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter); }

}  // namespace

TEST_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return qarn::test::GetOnlyClassObject<TestCounter>(CLSID_TestCounter, clsid, iid, ppv);
}

TEST_SERVER_EXPORT HRESULT DllCanUnloadNow() { return qarn::compat::ThisModule().CanUnloadNow(); }

TEST_SERVER_EXPORT HRESULT DllUnregisterServer() {
  const ClassesRoot root;
  LONG status = root.Status();
  for (const std::string& key : {ClassKey(), std::string(kTestCounterProgId)}) {
    // Once a delete fails, the later keys are not tried and the first error is carried through.
    const LONG deleted = status == ERROR_SUCCESS ? RegDeleteTreeA(root.Get(), key.c_str()) : status;
    // A key that is already gone counts as unregistered.
    status = deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
  }
  return HRESULT_FROM_WIN32(static_cast<uint32_t>(status));
}

TEST_SERVER_EXPORT HRESULT DllRegisterServer() {
  const ClassesRoot root;
  const std::string clsid = qarn::compat::FormatGuid(CLSID_TestCounter);
  const struct {
    std::string key;
    const char* name;
    std::string value;
  } entries[] = {
      {ClassKey(), nullptr, "Qarn Test Counter"},
      {ClassKey() + "\\InprocServer32", nullptr, ModulePath()},
      {ClassKey() + "\\InprocServer32", "ThreadingModel", "Both"},
      {ClassKey() + "\\ProgID", nullptr, kTestCounterProgId},
      {std::string(kTestCounterProgId) + "\\CLSID", nullptr, clsid},
  };
  LONG status = root.Status();
  for (const auto& entry : entries) {
    // Entries are written in order, and the first failure skips the rest.
    status = status == ERROR_SUCCESS ? SetDefault(root.Get(), entry.key, entry.name, entry.value) : status;
  }
  return HRESULT_FROM_WIN32(static_cast<uint32_t>(status));
}

TEST_SERVER_EXPORT HRESULT DllInstall(BOOL install, LPCOLESTR commandLine) {
  if (qarn::compat::Utf8FromOleString(commandLine) == "user") {
    perUser = true;
  }
  if (!install) {
    return DllUnregisterServer();
  }
  const HRESULT hr = DllRegisterServer();
  if (FAILED(hr)) {
    // Removes whatever part of the registration was written before the failure; the registration's
    // own error is still returned.
    DllUnregisterServer();
  }
  return hr;
}
