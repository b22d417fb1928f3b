#pragma once
// Helpers for tests of the COM face: interfaces of a test object, texts, the
// thread's error information.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comface/support/TestFace.h"
#include "compat/base/Guid.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/TempRegistry.h"
#include "compat/text/Bstr.h"
#include "framework/support/ErrorInfoReader.h"

namespace qarn::test {

template <class Interface>
compat::ComPtr<Interface> Query(IUnknown* object) {
  compat::ComPtr<Interface> result;
  EXPECT_EQ(object->QueryInterface(compat::IidOf<Interface>(),
                                   reinterpret_cast<void**>(result.ReleaseAndGetAddressOf())),
            S_OK);
  return result;
}

// A test object (fresh, uninitialised) in a registry of its own.
class FaceTest : public ::testing::Test {
 protected:
  IUnknown* Unknown() const { return static_cast<ISupportErrorInfo*>(object_.Get()); }
  template <class Interface>
  compat::ComPtr<Interface> Get() const {
    return Query<Interface>(Unknown());
  }
  TestFaceObject& Object() const { return *object_.Get(); }
  interfaces::RecordingOperations& Operations() const { return object_->Operations(); }
  // The rows of the driver-class operations called so far.
  std::vector<const interfaces::MemberInfo*> Called() const { return Operations().Calls(); }

  TempRegistry registry_;
  std::shared_ptr<TestDriverHarness> harness_ = std::make_shared<TestDriverHarness>();
  compat::ComPtr<TestFaceObject> object_ = CreateTestFace(harness_);
  compat::Bstr channel_ = compat::Bstr(u"CH1");
};

}  // namespace qarn::test
