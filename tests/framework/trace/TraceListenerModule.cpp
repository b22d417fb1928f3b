// Trace listeners for the tests, registered in the trace-listener category.

#include "framework/trace/TraceListenerModule.h"

#include <dlfcn.h>

#include <string>

#include "compat/activation/Activation.h"
#include "compat/automation/ComVariant.h"
#include "compat/automation/DispatchCall.h"
#include "compat/categories/ComponentCategories.h"
#include "compat/object/ClassFactory.h"
#include "compat/object/ComPtr.h"
#include "compat/registry/Registry.h"
#include "compat/text/Bstr.h"
#include "framework/trace/TraceListenerCategory.h"

// C linkage and default visibility let dlsym and the COM loader find these exports by their plain
// names.
#define LISTENER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using qarn::compat::DispatchMethod;
using qarn::test::ListenerLog;

// One module-wide log shared by every listener object. Tests reach it through
// QarnTestTraceListenerLog.
ListenerLog log;

// Common base: each listener is a COM object exposing only IDispatch. DispatchByName routes its
// calls to the methods that Listener lists in DispatchMethods.
template <class Listener>
class Dispatching : public qarn::compat::CComObjectRoot, public qarn::compat::DispatchByName<Listener> {
 public:
  static std::span<const qarn::compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr qarn::compat::InterfaceMapEntry map[] = {qarn::compat::InterfaceEntry<Listener, IDispatch>()};
    return map;
  }
};

class RecordingListener : public Dispatching<RecordingListener> {
 public:
  // Maps the name "OnTraceEvent" to the member below.
  static std::span<const DispatchMethod<RecordingListener>> DispatchMethods() noexcept {
    static constexpr DispatchMethod<RecordingListener> methods[] = {
        {u"OnTraceEvent", &RecordingListener::OnTraceEvent}};
    return methods;
  }

  // DISPPARAMS holds arguments in reverse order. rgvarg[3] is therefore the first argument (a
  // VT_UI4 process id), followed by a BSTR session, a VT_I4 kind and the BSTR record text.
  HRESULT OnTraceEvent(const DISPPARAMS& params, VARIANT* /*result*/) {
    if (params.cArgs != 4 || params.rgvarg[3].vt != VT_UI4 || params.rgvarg[2].vt != VT_BSTR ||
        params.rgvarg[1].vt != VT_I4 || params.rgvarg[0].vt != VT_BSTR) {
      // Any other argument count or type is refused without logging.
      return DISP_E_TYPEMISMATCH;
    }
    // The event is stored in call order, with both BSTRs converted to UTF-8.
    log.recorded.push_back({params.rgvarg[3].ulVal, qarn::compat::Utf8FromBstr(params.rgvarg[2].bstrVal),
                            params.rgvarg[1].lVal, qarn::compat::Utf8FromBstr(params.rgvarg[0].bstrVal)});
    return S_OK;
  }
};

// Counts each event it receives and returns E_FAIL, so tests can check that one listener's failure
// does not stop delivery to the others.
class FailingListener : public Dispatching<FailingListener> {
 public:
  static std::span<const DispatchMethod<FailingListener>> DispatchMethods() noexcept {
    static constexpr DispatchMethod<FailingListener> methods[] = {{u"OnTraceEvent", &FailingListener::OnTraceEvent}};
    return methods;
  }
  HRESULT OnTraceEvent(const DISPPARAMS&, VARIANT*) {
    ++log.failedCalls;
    return E_FAIL;
  }
};

// Exposes IDispatch but names only "OnOtherEvent", so a lookup of "OnTraceEvent" finds no method.
class SilentListener : public Dispatching<SilentListener> {
 public:
  static std::span<const DispatchMethod<SilentListener>> DispatchMethods() noexcept {
    static constexpr DispatchMethod<SilentListener> methods[] = {{u"OnOtherEvent", &SilentListener::OnOtherEvent}};
    return methods;
  }
  HRESULT OnOtherEvent(const DISPPARAMS&, VARIANT*) { return S_OK; }
};

// A plain interface without IDispatch, implemented by NoDispatch.
struct IPlain : IUnknown {
  virtual HRESULT Nothing() = 0;
};
inline constexpr IID IID_IPlain = {0x7E5A0100, 0x1C2D, 0x4E3F, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
QARN_INTERFACE_ID(IPlain, IID_IPlain)

class NoDispatch : public qarn::compat::CComObjectRoot, public IPlain {
 public:
  static std::span<const qarn::compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr qarn::compat::InterfaceMapEntry map[] = {qarn::compat::InterfaceEntry<NoDispatch, IPlain>()};
    return map;
  }
  HRESULT Nothing() override { return S_OK; }
};

// Hides NoDispatch's construction behind a FinalConstruct that returns E_OUTOFMEMORY; per the
// header, this is the class that cannot be created.
class NotCreatable : public NoDispatch {
 public:
  HRESULT FinalConstruct() { return E_OUTOFMEMORY; }
};

// Path of the loaded shared object that contains this function, found with dladdr. It is empty
// when dladdr gives no file name, and that path becomes the registered server path.
std::string ModulePath() {
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&ModulePath), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

// Classes in registration order, matching the header's list. Each one gets an InprocServer32 key
// and the listener category.
constexpr const CLSID* kClasses[] = {&qarn::test::CLSID_FailingListener, &qarn::test::CLSID_RecordingListener,
                                     &qarn::test::CLSID_SilentListener, &qarn::test::CLSID_NoDispatch,
                                     &qarn::test::CLSID_NotCreatable};

// Creates or opens HKEY_CLASSES_ROOT\path and writes a REG_SZ value whose size counts the
// terminating null. A null name writes the key's default value.
LONG SetValue(const std::string& path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  return status;
}

}  // namespace

// Returns the module's log, so a test can read and reset it after opening the module with dlopen.
LISTENER_EXPORT void* QarnTestTraceListenerLog() { return &log; }

// Each known class id gets its cached class factory. An unknown id clears *ppv when it can and
// returns CLASS_E_CLASSNOTAVAILABLE.
LISTENER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  using qarn::compat::GetCachedClassObject;
  if (clsid == qarn::test::CLSID_FailingListener) {
    return GetCachedClassObject<FailingListener>(iid, ppv);
  }
  if (clsid == qarn::test::CLSID_RecordingListener) {
    return GetCachedClassObject<RecordingListener>(iid, ppv);
  }
  if (clsid == qarn::test::CLSID_SilentListener) {
    return GetCachedClassObject<SilentListener>(iid, ppv);
  }
  if (clsid == qarn::test::CLSID_NoDispatch) {
    return GetCachedClassObject<NoDispatch>(iid, ppv);
  }
  if (clsid == qarn::test::CLSID_NotCreatable) {
    return GetCachedClassObject<NotCreatable>(iid, ppv);
  }
  if (ppv != nullptr) {
    *ppv = nullptr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Always S_FALSE, so the module is never reported as unloadable.
LISTENER_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

// The HRESULT threads through the loop: once a step fails, every later step for this class and the
// ones after it is skipped, and that first failure is returned.
LISTENER_EXPORT HRESULT DllRegisterServer() {
  qarn::compat::ComPtr<ICatRegister> categories;
  HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatRegister,
                                reinterpret_cast<void**>(categories.ReleaseAndGetAddressOf()));
  for (const CLSID* clsid : kClasses) {
    const std::string key = "CLSID\\" + qarn::compat::FormatGuid(*clsid) + "\\InprocServer32";
    // Writes the default value (the module path), then ThreadingModel "Both". The registry status
    // is then turned into an HRESULT.
    LONG status = SUCCEEDED(hr) ? SetValue(key, nullptr, ModulePath()) : ERROR_SUCCESS;
    status = status == ERROR_SUCCESS ? SetValue(key, "ThreadingModel", "Both") : status;
    hr = SUCCEEDED(hr) ? HRESULT_FROM_WIN32(static_cast<uint32_t>(status)) : hr;
    CATID category = qarn::framework::CATID_QarnTraceListener;
    // Each class is registered as implementing the single trace-listener category.
    hr = SUCCEEDED(hr) ? categories->RegisterClassImplCategories(*clsid, 1, &category) : hr;
  }
  return hr;
}

LISTENER_EXPORT HRESULT DllUnregisterServer() {
  for (const CLSID* clsid : kClasses) {
    // Deletes each class's whole CLSID key. The results are ignored and S_OK is always returned.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + qarn::compat::FormatGuid(*clsid)).c_str());
  }
  return S_OK;
}
