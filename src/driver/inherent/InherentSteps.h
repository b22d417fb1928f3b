#pragma once
// The inherent members' own steps around their call.

#include "compat/base/Types.h"
#include "driver/class/QARNFgen.h"
#include "framework/node/NodeTree.h"

namespace qarn::driver::steps {

// The flags are kept before the framework checks anything, also when
// Initialize is refused.
struct KeepInitializeFlags : NoSteps {
  static HRESULT Before(QARNFgen& driver, BSTR, VARIANT_BOOL idQuery, VARIANT_BOOL reset, BSTR) {
    driver.StoreInitializeFlags(idQuery != VARIANT_FALSE, reset != VARIANT_FALSE);
    return S_OK;
  }
};

// The framework's flag and the cached values go first, whatever the
// implementation then answers.
struct FrameworkCache : NoSteps {
  static HRESULT Before(QARNFgen& driver, VARIANT_BOOL val) {
    driver.SetCacheFlag(val != VARIANT_FALSE);
    if (val == VARIANT_FALSE) {
      (void)driver.CDriver::InvalidateAllAttributes();
    }
    return S_OK;
  }
};

// The framework refuses first (a session that started simulated).
struct FrameworkSimulate : NoSteps {
  static HRESULT Before(QARNFgen& driver, VARIANT_BOOL val) { return driver.CDriver::put_Simulate(val); }
};

// The outputs start as 0 and null; what the caller passed in is not freed
// (it may be no BSTR at all).
struct ClearReport : NoSteps {
  static HRESULT Before(QARNFgen&, LONG* code, BSTR* text) {
    *code = 0;
    *text = nullptr;
    return S_OK;
  }
};

// The node tree is reset and its cached values dropped, also when the
// implementation's reset failed.
struct ResetNodes : NoSteps {
  static HRESULT After(QARNFgen& driver, HRESULT hr) {
    framework::ResetNodeTree(driver);
    if (driver.Parent() != nullptr) {
      framework::InvalidateNodeTree(*driver.Parent());
    }
    return hr;
  }
};

}  // namespace qarn::driver::steps
