#pragma once
// A session test driver in an apartment of its own, against a registry of
// its own and with no configuration store unless a test writes one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "compat/Com.h"
#include "compat/platform/TempRegistry.h"
#include "framework/cache/CacheEntry.h"
#include "framework/session/SessionTestDriver.h"
#include "framework/support/ErrorInfoReader.h"
#include "support/ScopedEnv.h"

namespace qarn::test {

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Like the QARNFgen class: no repeated-capability child nodes.
    harness_->withChildren = false;
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    driver_ = CreateSessionTestDriver(harness_);
    ASSERT_TRUE(driver_);
    harness_->hooks.clear();
  }
  void TearDown() override {
    driver_.Reset();
    CoUninitialize();
  }

  SessionTestDriverObject& Driver() { return *driver_.Get(); }

  // The recorded hooks that are one of `names`, in order.
  std::vector<std::string> Hooks(std::initializer_list<std::string> names) const {
    std::vector<std::string> found;
    std::copy_if(harness_->hooks.begin(), harness_->hooks.end(), std::back_inserter(found),
                 [&](const std::string& hook) { return std::find(names.begin(), names.end(), hook) != names.end(); });
    return found;
  }

  static std::string Description() {
    const auto info = TakeThreadErrorInfo();
    return info ? info->description : "(none)";
  }

  std::filesystem::path Folder() const { return registry_.Dir(); }

  // Writes a store file and points IVI_CONFIG_STORE at it.
  void UseStore(const std::string& text) {
    const std::filesystem::path file = Folder() / "store.cfg";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "qarn-ivi-config 1\n" << text;
    store_.Set(file.c_str());
  }

  TempRegistry registry_;
  ScopedEnv store_{"IVI_CONFIG_STORE", nullptr};
  ScopedEnv root_{"IVI_STANDARD_ROOT_DIR", nullptr};
  std::shared_ptr<TestDriverHarness> harness_ = std::make_shared<TestDriverHarness>();
  compat::ComPtr<SessionTestDriverObject> driver_;
};

inline constexpr HRESULT Hr(uint32_t bits) { return static_cast<HRESULT>(bits); }

}  // namespace qarn::test
