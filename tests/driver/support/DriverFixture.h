#pragma once
// A QARNFgen object on a mock implementation, created as the module creates
// it, with a registry of its own and no configuration store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compat/base/Apartment.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/TempRegistry.h"
#include "compat/text/Bstr.h"
#include "driver/class/QARNFgen.h"
#include "driver/support/MockLibFgen.h"

namespace qarn::test {

// COM on the test's thread, a registry of its own and no configuration
// store: the option string acts alone.
class DriverTestEnvironment {
 public:
  DriverTestEnvironment() {
    ::unsetenv("IVI_CONFIG_STORE");
    ::unsetenv("IVI_STANDARD_ROOT_DIR");
    EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  }
  ~DriverTestEnvironment() { CoUninitialize(); }
  DriverTestEnvironment(const DriverTestEnvironment&) = delete;
  DriverTestEnvironment& operator=(const DriverTestEnvironment&) = delete;

 private:
  TempRegistry registry_;
};

// The object seen as one of its interfaces (as QueryInterface would answer),
// without a new reference.
template <class Interface>
Interface* InterfaceOf(driver::QARNFgenObject* object) {
  for (const compat::InterfaceMapEntry& entry : driver::QARNFgen::GetInterfaceMap()) {
    if (entry.iid == compat::IidOf<Interface>()) return static_cast<Interface*>(entry.cast(object));
  }
  return nullptr;
}

class MockDriverTest : public ::testing::Test {
 protected:
  MockDriverTest() { object_ = Create(); }

  // A new object whose implementation is a mock on the fixture's recorder.
  compat::ComPtr<driver::QARNFgenObject> Create(HRESULT* hr = nullptr) {
    driver::QARNFgenObject* made = nullptr;
    const HRESULT created = driver::QARNFgenObject::CreateInstance(&made, [this] {
      auto mock = std::make_unique<MockLibFgen>(recorder_);
      mock_ = mock.get();
      return std::unique_ptr<fgen::LibFgen>(std::move(mock));
    });
    if (hr != nullptr) {
      *hr = created;
    } else {
      EXPECT_EQ(created, S_OK);
    }
    return compat::ComPtr<driver::QARNFgenObject>(made);
  }

  driver::QARNFgen& Driver() { return *object_.Get(); }
  template <class Interface>
  Interface* As() {
    return InterfaceOf<Interface>(object_.Get());
  }

  HRESULT Initialize(const std::string& options, bool idQuery = false, bool reset = false,
                     const std::string& resource = "TCPIP0::127.0.0.1::INSTR") {
    const compat::Bstr name = compat::Bstr::FromUtf8(resource);
    const compat::Bstr text = compat::Bstr::FromUtf8(options);
    return As<IIviDriver>()->Initialize(name.Get(), idQuery ? VARIANT_TRUE : VARIANT_FALSE,
                                        reset ? VARIANT_TRUE : VARIANT_FALSE, text.Get());
  }

  // The option text the implementation's Initialize received last.
  std::string OptionText() const {
    for (auto call = recorder_.calls.rbegin(); call != recorder_.calls.rend(); ++call) {
      if (call->name == "LibFgen.Initialize(options)") return call->inputs.at(3);
    }
    return "(not called)";
  }

  DriverTestEnvironment environment_;
  MockRecorder recorder_;
  MockLibFgen* mock_ = nullptr;
  compat::ComPtr<driver::QARNFgenObject> object_;
};

}  // namespace qarn::test
