/*
 * Serves three classes from factories that live as long as the process, with no registry entry or
 * module: GetBuiltInClassObject scans a fixed table by CLSID and, on a match, hands back that
 * factory through its QueryInterface. The factory then makes each object with the create function
 * it was built with.
 */
#include "compat/activation/BuiltInClasses.h"

#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"
#include "compat/categories/ComponentCategories.h"
#include "compat/git/GlobalInterfaceTable.h"
#include "compat/ivicfg/IviConfigServer.h"

namespace qarn::compat {
namespace {

// A class factory that lives as long as the process, so it counts no
// references, and makes objects with `create`.
class BuiltInFactory final : public IClassFactory {
 public:
  using Create = HRESULT (*)(REFIID iid, void** ppv) noexcept;

  explicit constexpr BuiltInFactory(Create create) : create_(create) {}

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    *ppv = (iid == IID_IUnknown || iid == IID_IClassFactory) ? this : nullptr;
    return *ppv != nullptr ? S_OK : E_NOINTERFACE;
  }
  // AddRef and Release always return 1 and never delete anything, since the factories are static
  // objects rather than heap ones.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
    if (ppv == nullptr) {
      return E_POINTER;
    }
    *ppv = nullptr;
    // Aggregation is refused. The create function is only reached with a non-null ppv that has
    // already been set to null.
    return outer != nullptr ? CLASS_E_NOAGGREGATION : create_(iid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Create create_;
};

BuiltInFactory globalInterfaceTable(&GetStdGlobalInterfaceTable);
BuiltInFactory componentCategoriesManager(&CreateStdComponentCategoriesMgr);
BuiltInFactory configStore(&CreateIviConfigStore);

const struct {
  const CLSID& clsid;
  BuiltInFactory& factory;
} kBuiltInClasses[] = {
    {CLSID_StdGlobalInterfaceTable, globalInterfaceTable},
    {CLSID_StdComponentCategoriesMgr, componentCategoriesManager},
    {CLSID_IviConfigStore, configStore},
};

}  // namespace

// The first matching row wins. result is written only when true is returned, so callers must read
// it only then.
bool GetBuiltInClassObject(REFCLSID clsid, REFIID iid, void** ppv, HRESULT& result) {
  for (const auto& builtIn : kBuiltInClasses) {
    if (builtIn.clsid == clsid) {
      result = builtIn.factory.QueryInterface(iid, ppv);
      return true;
    }
  }
  return false;
}

}  // namespace qarn::compat
