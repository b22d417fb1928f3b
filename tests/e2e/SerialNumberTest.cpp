// The cached serial number on the emulator's request log: one request while
// the entry is valid, a new one after Reset, Cache off or a switch of
// simulation, none after InvalidateAllAttributes.

#include "compat/text/Bstr.h"
#include "emulator/wire/FunctionIds.h"
#include "support/RegisteredDriver.h"

namespace qarn::test {
namespace {

class SerialNumberTest : public DriverTest {
 protected:
  void SetUp() override { ASSERT_EQ(Open(), S_OK); }

  std::string SerialNumber() {
    compat::Bstr text;
    EXPECT_EQ(Get<IQARNFgenPlatform>()->get_SerialNumber(text.ReleaseAndGetAddressOf()), S_OK);
    return text.ToUtf8();
  }
  std::size_t Fetches() const { return Requests(emu::fid::kSerialAndModel); }
};

TEST_F(SerialNumberTest, TwoCallsAskTheCardOnce) {
  const std::string first = SerialNumber();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(SerialNumber(), first);
  EXPECT_EQ(Fetches(), 1u);
}

TEST_F(SerialNumberTest, InvalidateAllAttributesKeepsTheEntry) {
  SerialNumber();
  EXPECT_EQ(Get<IIviDriverOperation>()->InvalidateAllAttributes(), S_OK);
  SerialNumber();
  EXPECT_EQ(Fetches(), 1u);
}

TEST_F(SerialNumberTest, ResetDropsTheEntry) {
  SerialNumber();
  EXPECT_EQ(Get<IIviDriverUtility>()->Reset(), S_OK);
  SerialNumber();
  SerialNumber();
  EXPECT_EQ(Fetches(), 2u);
}

TEST_F(SerialNumberTest, CacheOffAsksEveryTimeAndOnAgainRestoresNothing) {
  SerialNumber();
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Cache(VARIANT_FALSE), S_OK);
  SerialNumber();
  SerialNumber();
  EXPECT_EQ(Fetches(), 3u);
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Cache(VARIANT_TRUE), S_OK);
  SerialNumber();
  SerialNumber();
  EXPECT_EQ(Fetches(), 4u);
}

// The placeholder cached while simulating is not kept once simulation is
// switched off again.
TEST_F(SerialNumberTest, SimulationSwitchesDropTheEntry) {
  const std::string real = SerialNumber();
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Simulate(VARIANT_TRUE), S_OK);
  EXPECT_EQ(SerialNumber(), "Not available while simulating");
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Simulate(VARIANT_FALSE), S_OK);
  EXPECT_EQ(SerialNumber(), real);
  EXPECT_EQ(Fetches(), 2u);
}

TEST_F(SerialNumberTest, CloseDestroysTheEntry) {
  SerialNumber();
  EXPECT_EQ(driver_->Close(), S_OK);
  ASSERT_EQ(Open(), S_OK);
  SerialNumber();
  EXPECT_EQ(Fetches(), 1u);
}

TEST_F(SerialNumberTest, FailedFetchLeavesTheEntryInvalid) {
  mainframe_.FaultNextReplies(1, {emu::FaultKind::kHeaderWithoutData});
  compat::Bstr text;
  EXPECT_TRUE(FAILED(Get<IQARNFgenPlatform>()->get_SerialNumber(text.ReleaseAndGetAddressOf())));
  EXPECT_EQ(text.Get(), nullptr);
}

}  // namespace
}  // namespace qarn::test
