// A module whose only run path is $ORIGIN and which needs a library of its
// own folder: it loads only where $ORIGIN is the folder it really lies in.

#include "compat/object/ClassFactory.h"
#include "compat/platform/LoaderTestModules.h"
#include "compat/platform/TestServer.h"

extern "C" int QarnOriginHelperValue();

namespace {

class OriginCounter : public qarn::compat::CComObjectRoot, public ITestCounter {
 public:
  static std::span<const qarn::compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr qarn::compat::InterfaceMapEntry map[] = {
        qarn::compat::InterfaceEntry<OriginCounter, ITestCounter>()};
    return map;
  }

  HRESULT Add(LONG amount) override {
    total_ += amount;
    return S_OK;
  }

  HRESULT Get(LONG* total) override {
    if (total == nullptr) {
      return E_POINTER;
    }
    *total = total_;
    return S_OK;
  }

 private:
  LONG total_ = QarnOriginHelperValue();
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  if (clsid != CLSID_OriginCounter) {
    if (ppv != nullptr) {
      *ppv = nullptr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return qarn::compat::GetCachedClassObject<OriginCounter>(iid, ppv);
}
