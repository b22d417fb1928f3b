// Framework members called the way the COM face calls them: refusals, error
// information and call contexts across a member call.

#include <gtest/gtest.h>

#include <new>

#include "compat/base/HResults.h"
#include "compat/text/Bstr.h"
#include "framework/support/ErrorInfoReader.h"
#include "framework/support/TestDriver.h"
#include "framework/support/TestMemberWrapper.h"

namespace qarn::test {
namespace {

using framework::MethodDescriptor;

// The ids differ only in their first field. The nested test tells kUtilityIid, which the outer
// descriptor uses, from kDriverOutputIid.
constexpr IID kUtilityIid = {0x7A, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr IID kIdentityIid = {0x7B, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr IID kDriverOutputIid = {0x7C, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

const MethodDescriptor kLockObject(kUtilityIid, "IIviDriverUtility", "LockObject");
const MethodDescriptor kGetRevision(kIdentityIid, "IIviComponentIdentity", "get_Revision");
const MethodDescriptor kOuterEnabled(kUtilityIid, "IIviFgenOutput", "put_Enabled");
const MethodDescriptor kInnerEnabled(kDriverOutputIid, "IQARNFgenOutput", "put_Enabled");

// Counts the trace records that calls start.
struct CountingTrace {
  // A static inline counter is used because the wrapper constructs the trace type itself. SetUp
  // resets it before every test.
  static inline int started = 0;
  // Each construction marks one started trace record, and the check confirms that the wrapper
  // supplies a trace context.
  CountingTrace(framework::TraceContext* context, const MethodDescriptor&, HRESULT*) {
    EXPECT_NE(context, nullptr);
    ++started;
  }
};

class MemberWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingTrace::started = 0; }

  HRESULT LockObject() {
    return RunMember<CountingTrace>(*driver_, {kLockObject}, [&] { return driver_->LockObject(); });
  }
  // The descriptor names "val" as the output pointer, so the wrapper can refuse a null pointer
  // before calling the member.
  HRESULT GetRevision(BSTR* val) {
    return RunMember<CountingTrace>(*driver_, {kGetRevision, false, {{"val", val}}},
                                    [&] { return driver_->get_Revision(val); });
  }

  TestDriverPtr driver_ = CreateTestDriver();
};

// While uninitialised, the call is refused with 0x8004701D before the member runs, so no trace
// starts. Once initialized_ is set, the member itself runs and reports not-supported. That run
// counts exactly one trace, and the context stack is empty afterwards.
TEST_F(MemberWrapperTest, NotInitialisedComesBeforeTheMember) {
  EXPECT_EQ(LockObject(), static_cast<HRESULT>(0x8004701D));
  auto info = TakeThreadErrorInfo();
  EXPECT_EQ(info->description, "QARNFgen: A connection to the instrument has not been established.");
  EXPECT_EQ(info->interfaceId, kUtilityIid);
  EXPECT_EQ(CountingTrace::started, 0);

  driver_->initialized_ = true;
  EXPECT_EQ(LockObject(), static_cast<HRESULT>(0x80047011));
  info = TakeThreadErrorInfo();
  EXPECT_EQ(info->description, "QARNFgen: Does not support this class-compliant feature: method 'LockObject'.");
  EXPECT_EQ(info->interfaceId, kUtilityIid);
  EXPECT_EQ(CountingTrace::started, 1);
  EXPECT_TRUE(driver_->CallContexts().IsEmpty());
}

// The refusal text takes both the member name and the parameter name "val" from the descriptor,
// and no trace is started.
TEST_F(MemberWrapperTest, NullOutputIsRefusedUntracedWithMemberAndVal) {
  EXPECT_EQ(GetRevision(nullptr), static_cast<HRESULT>(0x80047058));
  EXPECT_EQ(TakeThreadErrorInfo()->description,
            "QARNFgen: Null pointer passed for method 'get_Revision', parameter 'val'.");
  EXPECT_EQ(CountingTrace::started, 0);

  compat::Bstr revision;
  // ReleaseAndGetAddressOf empties the string and hands out its address, so the member writes a
  // fresh value into it.
  EXPECT_EQ(GetRevision(revision.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(revision.ToUtf8(), "1.2.3.4");
  EXPECT_EQ(CountingTrace::started, 1);
}

// Stale information from the earlier report is replaced by the refusal's own text.
TEST_F(MemberWrapperTest, RefusalKeepsItsOwnErrorInformation) {
  driver_->ReportError(framework::messages::kFileNotFound);
  EXPECT_EQ(LockObject(), static_cast<HRESULT>(0x8004701D));
  EXPECT_EQ(TakeThreadErrorInfo()->description, "QARNFgen: A connection to the instrument has not been established.");
}

// A successful member leaves no error information at all, even though one was pending before the
// call.
TEST_F(MemberWrapperTest, AcceptedCallClearsStaleErrorInformation) {
  driver_->ReportError(framework::messages::kFileNotFound);
  compat::Bstr revision;
  EXPECT_EQ(GetRevision(revision.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(TakeThreadErrorInfo().has_value());
}

// The thrown bad_alloc becomes E_OUTOFMEMORY, and the call context is still popped during the
// unwind.
TEST_F(MemberWrapperTest, ContextIsPoppedWhenTheMemberThrows) {
  driver_->initialized_ = true;
  const HRESULT hr = RunMember(*driver_, {kLockObject}, []() -> HRESULT { throw std::bad_alloc(); });
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_TRUE(driver_->CallContexts().IsEmpty());
}

// The inner RunMember pushes a second context, so the error reported inside it carries
// kDriverOutputIid. The outer call passes the inner HRESULT through unchanged, and both contexts
// are gone afterwards.
TEST_F(MemberWrapperTest, NestedCallReportsTheInnerInterface) {
  driver_->initialized_ = true;
  const HRESULT hr = RunMember(*driver_, {kOuterEnabled}, [&] {
    return RunMember(*driver_, {kInnerEnabled},
                     [&] { return driver_->ReportError(framework::messages::kUnknownChannelName); });
  });
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(TakeThreadErrorInfo()->interfaceId, kDriverOutputIid);
  EXPECT_TRUE(driver_->CallContexts().IsEmpty());
}

}  // namespace
}  // namespace qarn::test
