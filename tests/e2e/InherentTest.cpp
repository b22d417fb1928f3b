// IIviDriverOperation and IIviDriverUtility on the real driver: the flags
// the session runs with, ResetWithDefaults restoring them, a Reset that the
// card breaks, and the report members' outputs.

#include "compat/debug/DebugCounters.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "emulator/wire/FunctionIds.h"
#include "support/RegisteredDriver.h"

namespace qarn::test {
namespace {

constexpr HRESULT kSimulationLocked = static_cast<HRESULT>(0x80047062);

class InherentTest : public DriverTest {
 protected:
  VARIANT_BOOL Cache() {
    VARIANT_BOOL on = 7;
    EXPECT_EQ(Get<IIviDriverOperation>()->get_Cache(&on), S_OK);
    return on;
  }
  VARIANT_BOOL Simulate() {
    VARIANT_BOOL on = 7;
    EXPECT_EQ(Get<IIviDriverOperation>()->get_Simulate(&on), S_OK);
    return on;
  }
};

TEST_F(InherentTest, GettersReportTheFlagsTheSessionRunsWith) {
  ASSERT_EQ(Open("Cache=false, "), S_OK);
  EXPECT_EQ(Cache(), VARIANT_FALSE);
  EXPECT_EQ(Simulate(), VARIANT_FALSE);
}

// VI_FALSE is a word for false: the session talks to the card.
TEST_F(InherentTest, SimulateViFalseTalksToTheCard) {
  ASSERT_EQ(Open("Simulate=VI_FALSE, "), S_OK);
  EXPECT_EQ(Simulate(), VARIANT_FALSE);
  EXPECT_EQ(Get<IIviDriverUtility>()->Reset(), S_OK);
  EXPECT_EQ(Requests(emu::fid::kReset), 1u);
}

TEST_F(InherentTest, ResetWithDefaultsRestoresTheInitialFlags) {
  ASSERT_EQ(Open(), S_OK);
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Cache(VARIANT_FALSE), S_OK);
  EXPECT_EQ(Cache(), VARIANT_FALSE);
  EXPECT_EQ(Get<IIviDriverUtility>()->ResetWithDefaults(), S_OK);
  EXPECT_EQ(Cache(), VARIANT_TRUE);
  EXPECT_EQ(Requests(emu::fid::kReset), 1u);
}

TEST_F(InherentTest, ResetWithDefaultsKeepsASimulatedSessionSimulated) {
  ASSERT_EQ(OpenSimulated(), S_OK);
  EXPECT_EQ(Get<IIviDriverUtility>()->ResetWithDefaults(), S_OK);
  EXPECT_EQ(Simulate(), VARIANT_TRUE);
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Simulate(VARIANT_FALSE), kSimulationLocked);
  EXPECT_EQ(Simulate(), VARIANT_TRUE);
}

TEST_F(InherentTest, BrokenResetEndsResetWithDefaultsBeforeAnyPutter) {
  ASSERT_EQ(Open(), S_OK);
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Cache(VARIANT_FALSE), S_OK);
  mainframe_.FaultFunction(emu::fid::kReset, {emu::FaultKind::kHeaderWithoutData});
  EXPECT_TRUE(FAILED(Get<IIviDriverUtility>()->ResetWithDefaults()));
  EXPECT_EQ(Cache(), VARIANT_FALSE);
}

// The report members write null and 0 first and never free what the
// caller's variables held: a live text stays the caller's, and a garbage
// pointer is not touched.
TEST_F(InherentTest, SelfTestAndErrorQueryFreeNothingTheCallerPassed) {
  ASSERT_EQ(Open(), S_OK);
  const compat::Bstr mine(u"mine");
  const compat::ComPtr<IIviDriverUtility> utility = Get<IIviDriverUtility>();
  LONG code = 5;
  BSTR message = mine.Get();
  EXPECT_EQ(utility->SelfTest(&code, &message), S_OK);
  EXPECT_NE(message, mine.Get());
  SysFreeString(message);
  message = reinterpret_cast<BSTR>(static_cast<std::uintptr_t>(0xDEADBEE0));
  EXPECT_EQ(utility->ErrorQuery(&code, &message), S_OK);
  SysFreeString(message);
  EXPECT_EQ(mine.ToUtf8(), "mine");
}

}  // namespace
}  // namespace qarn::test
