// A module whose only run path is $ORIGIN and which needs a library of its
// own folder: it loads only where $ORIGIN is the folder it really lies in.

#include "compat/platform/LoaderTestModules.h"
#include "compat/platform/TestCounterObject.h"

extern "C" int QarnOriginHelperValue();

namespace {

class OriginCounter : public qarn::test::TestCounterObject<OriginCounter> {
 public:
  OriginCounter() { total_ = QarnOriginHelperValue(); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return qarn::test::GetOnlyClassObject<OriginCounter>(CLSID_OriginCounter, clsid, iid, ppv);
}
