// Method descriptors and the driver's call-context stack.

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "framework/context/CallContextScope.h"
#include "framework/context/MethodDescriptor.h"
#include "framework/support/TestDriver.h"
#include "support/Eventually.h"

namespace qarn::test {
namespace {

using framework::MethodDescriptor;

// Every descriptor in this file uses this identifier, and InterfaceId must return it unchanged.
constexpr IID kIid = {0xA1, 0xB2, 0xC3, {1, 1, 2, 3, 5, 8, 13, 21}};

struct DisplayCase {
  const char* interfaceName;
  const char* member;
  const char* display;
};

class DisplayNameTest : public ::testing::TestWithParam<DisplayCase> {};

// Only lower-case "get_" and "put_" are dropped. "Get_X" and "get" stay whole, and "get_" alone
// leaves an empty member part after the dot.
TEST_P(DisplayNameTest, DropsOnlyLowerCaseAccessorPrefixes) {
  const MethodDescriptor descriptor(kIid, GetParam().interfaceName, GetParam().member);
  EXPECT_EQ(descriptor.DisplayName(), GetParam().display);
  EXPECT_EQ(descriptor.MemberName(), GetParam().member);
  EXPECT_EQ(descriptor.InterfaceName(), GetParam().interfaceName);
  EXPECT_EQ(descriptor.InterfaceId(), kIid);
}

INSTANTIATE_TEST_SUITE_P(Members, DisplayNameTest,
                         ::testing::Values(DisplayCase{"IIviFgenOutput", "put_Enabled", "IIviFgenOutput.Enabled"},
                                           DisplayCase{"IIviFgenOutput", "get_Enabled", "IIviFgenOutput.Enabled"},
                                           DisplayCase{"IQARNFgenOutput", "Configure", "IQARNFgenOutput.Configure"},
                                           DisplayCase{"IQARNFgen", "Get_X", "IQARNFgen.Get_X"},
                                           DisplayCase{"IQARNFgen", "get_", "IQARNFgen."},
                                           DisplayCase{"IQARNFgen", "get", "IQARNFgen.get"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class CallContextTest : public ::testing::Test {
 protected:
  TestDriverPtr driver_ = CreateTestDriver();
  // Two descriptors with the same member name but different interfaces, so the test can tell which
  // one is innermost.
  const MethodDescriptor outer_{kIid, "IIviFgenOutput", "put_Enabled"};
  const MethodDescriptor inner_{kIid, "IQARNFgenOutput", "put_Enabled"};
};

TEST_F(CallContextTest, EmptyStackRaisesFail) {
  try {
    // An empty stack makes both reading and popping throw a ComException that carries E_FAIL,
    // rather than returning a null context.
    driver_->GetCallContext();
    FAIL() << "no exception";
  } catch (const compat::ComException& error) {
    EXPECT_EQ(error.Result(), E_FAIL);
  }
  try {
    framework::PopCallContext(driver_->CallContexts());
    FAIL() << "no exception";
  } catch (const compat::ComException& error) {
    EXPECT_EQ(error.Result(), E_FAIL);
  }
}

TEST_F(CallContextTest, InnermostIsTheLastPushed) {
  framework::PushCallContext(driver_->CallContexts(), &outer_);
  framework::PushCallContext(driver_->CallContexts(), &inner_);
  EXPECT_EQ(driver_->GetCallContext(), &inner_);
  framework::PopCallContext(driver_->CallContexts());
  EXPECT_EQ(driver_->GetCallContext(), &outer_);
  framework::PopCallContext(driver_->CallContexts());
  EXPECT_TRUE(driver_->CallContexts().IsEmpty());
}

TEST_F(CallContextTest, ScopePopsOnEveryPath) {
  try {
    // The scope pushes on construction and pops in its destructor, so the throw still leaves the
    // stack empty.
    const framework::CallContextScope scope(driver_->CallContexts(), &outer_);
    EXPECT_EQ(driver_->GetCallContext(), &outer_);
    throw std::runtime_error("member failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(driver_->CallContexts().IsEmpty());
}

TEST_F(CallContextTest, PushUnderTheHeldLockDoesNotDeadlock) {
  // A wrapper may take the call-context lock around its push; the push takes
  // it again itself.
  auto pushed = std::async(std::launch::async, [&] {
    // The lock is taken first, and the push then takes the same lock again on the same thread. The
    // lock must therefore allow re-entry by its holder.
    const std::scoped_lock lock(driver_->CallContexts().Lock());
    framework::PushCallContext(driver_->CallContexts(), &outer_);
    framework::PopCallContext(driver_->CallContexts());
    return true;
  });
  // kPatience limits how long the test waits, so a blocked push shows up as a failure rather than
  // waiting forever.
  ASSERT_EQ(pushed.wait_for(kPatience), std::future_status::ready);
  EXPECT_TRUE(pushed.get());
}

TEST_F(CallContextTest, ReaderOnAnotherThreadSeesTheInnermost) {
  const framework::CallContextScope scope(driver_->CallContexts(), &inner_);
  // The context pushed on the test thread is visible from another thread, so the stack belongs to
  // the driver rather than to a single thread.
  auto read = std::async(std::launch::async, [&] { return driver_->GetCallContext(); });
  EXPECT_EQ(read.get(), &inner_);
}

}  // namespace
}  // namespace qarn::test
