// An in-process server of the fake driver class, registered by qarn-regsvr
// in the tests' registry, so the open creates it as it would the driver.
// The resource name scripts the object: "fail" refuses Initialize, "warn"
// initialises with a warning, "closefail" refuses Close. Initialize leaves
// what it received in the fake's Name.

#include <dlfcn.h>

#include <string>

#include "compat/object/ClassFactory.h"
#include "compat/registry/Registry.h"
#include "ivic/support/FakeDriver.h"
#include "ivic/support/ShimmedDriver.h"

// C linkage and default visibility keep the entry points unmangled and visible outside the shared
// object.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using qarn::test::FakeDriver;

// Adds the open and close to the scripted fake and exposes both interfaces. Initialize and Close
// do not go through Record, so result, description and calls play no part in them.
class FakeDriverObject : public FakeDriver, public IFakeRoot {
 public:
  static std::span<const qarn::compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr qarn::compat::InterfaceMapEntry map[] = {
        qarn::compat::InterfaceEntry<FakeDriverObject, IFakeRoot>(),
        qarn::compat::InterfaceEntry<FakeDriverObject, IFakeMembers>()};
    return map;
  }

  // The name is set before the resource is checked, so even a refused open leaves its arguments
  // readable. For "TCPIP::h::INSTR" with ID query true, reset false and "Simulate=True", the name
  // is "TCPIP::h::INSTR|-1|0|Simulate=True". "warn" returns a success-class code that still
  // carries a description.
  HRESULT Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) override {
    resource_ = Text(ResourceName);
    name = qarn::compat::Utf8ToUtf16(resource_ + "|" + std::to_string(IdQuery) + "|" + std::to_string(Reset) + "|" +
                                     Text(OptionString));
    if (resource_ == "fail") {
      return Fail(static_cast<HRESULT>(0x80047060u), "QARNFgen: Unknown resource.");
    }
    if (resource_ == "warn") {
      return Fail(static_cast<HRESULT>(0x00047065u), "QARNFgen: ID query is not supported.");
    }
    return S_OK;
  }

  // Relies on the resource stored by Initialize. Any resource other than "closefail" closes with
  // S_OK.
  HRESULT Close() override {
    return resource_ == "closefail" ? Fail(static_cast<HRESULT>(0x8004701Du), "QARNFgen: close refused.") : S_OK;
  }

 private:
  static std::string Text(BSTR text) { return text == nullptr ? "<null>" : qarn::compat::Utf8FromBstr(text); }

  static HRESULT Fail(HRESULT hr, const char* text) {
    LeaveErrorInfo(text);
    return hr;
  }

  std::string resource_;
};

// Asks dladdr which loaded object holds this function, giving this module's own path. It returns
// an empty string when no file name is found.
std::string ModulePath() {
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&ModulePath), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

std::string ClassKey(const CLSID& clsid) { return "CLSID\\" + qarn::compat::FormatGuid(clsid); }

}  // namespace

FAKE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  if (clsid == CLSID_FakeDriver) {
    return qarn::compat::GetCachedClassObject<FakeDriverObject>(iid, ppv);
  }
  // Also served in the driver's own name, so the exports create it.
  if (clsid == CLSID_QARNFgen) {
    return qarn::compat::GetCachedClassObject<qarn::test::ShimmedDriver>(iid, ppv);
  }
  *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

FAKE_EXPORT HRESULT DllCanUnloadNow() { return qarn::compat::ThisModule().CanUnloadNow(); }

// For each class it writes this module's path as the default value of the class's InprocServer32
// key. The size counts the terminator. The first failure ends the loop and becomes the HRESULT.
FAKE_EXPORT HRESULT DllRegisterServer() {
  LONG status = ERROR_SUCCESS;
  for (const CLSID* clsid : {&CLSID_FakeDriver, &CLSID_QARNFgen}) {
    HKEY key = nullptr;
    status = RegCreateKeyExA(HKEY_CLASSES_ROOT, (ClassKey(*clsid) + "\\InprocServer32").c_str(), 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
      break;
    }
    const std::string path = ModulePath();
    status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                            static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
  }
  return HRESULT_FROM_WIN32(static_cast<uint32_t>(status));
}

FAKE_EXPORT HRESULT DllUnregisterServer() {
  LONG status = ERROR_SUCCESS;
  for (const CLSID* clsid : {&CLSID_FakeDriver, &CLSID_QARNFgen}) {
    const LONG deleted = RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(*clsid).c_str());
    // A missing key counts as success. Otherwise the first real failure is kept: if the first
    // delete succeeds and the second fails, the second's code is returned.
    status = deleted == ERROR_FILE_NOT_FOUND || status != ERROR_SUCCESS ? status : deleted;
  }
  return HRESULT_FROM_WIN32(static_cast<uint32_t>(status));
}
