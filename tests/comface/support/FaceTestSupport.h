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
#include "framework/trace/TraceContext.h"

namespace qarn::test {

template <class Interface>
compat::ComPtr<Interface> Query(IUnknown* object) {
  compat::ComPtr<Interface> result;
  EXPECT_EQ(
      object->QueryInterface(compat::IidOf<Interface>(), reinterpret_cast<void**>(result.ReleaseAndGetAddressOf())),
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

  // Starts the object's trace into "<name>.xml" of the current folder,
  // flushed after every record.
  void StartTrace(const char* name) {
    framework::TraceContext& trace = *object_->GetTraceContext();
    trace.trace = 1;
    trace.traceName = name;
    trace.traceSaveInterval = 0;
    ASSERT_EQ(trace.StartTraceFile(), S_OK);
  }
  void StopTrace() { ASSERT_EQ(object_->GetTraceContext()->CloseTraceFile(), S_OK); }

  TempRegistry registry_;
  std::shared_ptr<TestDriverHarness> harness_ = std::make_shared<TestDriverHarness>();
  compat::ComPtr<TestFaceObject> object_ = CreateTestFace(harness_);
  compat::Bstr channel_ = compat::Bstr(u"CH1");
};

}  // namespace qarn::test
