// The face's own member and value, with the test class: ResetWithDefaults
// (nested calls in order, a failing Reset, a failing initial setting) and
// the serial-number cache entry (answers, invalidation, simulation
// switches).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "comface/support/FaceTestSupport.h"
#include "compat/text/SysString.h"
#include "framework/trace/TraceTestSupport.h"

namespace qarn::test {
namespace {

namespace members = interfaces::members;
using compat::ComPtr;
using Rows = std::vector<const interfaces::MemberInfo*>;

constexpr HRESULT kPropertyNotSupported = static_cast<HRESULT>(0x80047012);

const Rows kPutters = {&members::IIviDriverOperation_put_Cache,
                       &members::IIviDriverOperation_put_InterchangeCheck,
                       &members::IIviDriverOperation_put_QueryInstrumentStatus,
                       &members::IIviDriverOperation_put_RangeCheck,
                       &members::IIviDriverOperation_put_RecordCoercions,
                       &members::IIviDriverOperation_put_Simulate};

Rows Concat(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// The "Method" record names of a trace file, in the order they begin.
std::vector<std::string> MethodNames(const std::string& text) {
  static constexpr std::string_view kStart = "<Method Name=\"";
  std::vector<std::string> names;
  for (std::size_t at = text.find(kStart); at != std::string::npos; at = text.find(kStart, at + 1)) {
    const std::size_t begin = at + kStart.size();
    names.push_back(text.substr(begin, text.find('"', begin) - begin));
  }
  return names;
}

class FaceMembersTest : public FaceTest {
 protected:
  void SetUp() override {
    Object().SetInitialized(true);
    Object().flags_.cache = true;
    Object().initialFlags_.cache = true;
  }
  HRESULT ResetWithDefaults() { return Get<IIviDriverUtility>()->ResetWithDefaults(); }
  HRESULT SerialNumber() {
    BSTR text = nullptr;
    const HRESULT hr = Get<IQARNFgenPlatform>()->get_SerialNumber(&text);
    SysFreeString(text);
    return hr;
  }
  std::size_t SerialNumberFetches() const {
    std::size_t count = 0;
    for (const interfaces::MemberInfo* row : Called()) {
      count += row == &members::IQARNFgenPlatform_get_SerialNumber ? 1 : 0;
    }
    return count;
  }
};

TEST_F(FaceMembersTest, ResetWithDefaultsResetsThenWritesTheSixFlagsTwice) {
  EXPECT_EQ(ResetWithDefaults(), S_OK);
  EXPECT_EQ(Called(), Concat({{&members::IIviDriverUtility_Reset}, kPutters, kPutters}));
}

TEST_F(FaceMembersTest, ResetWithDefaultsTracesFourteenNestedRecords) {
  const TempWorkingDir dir;
  StartTrace("defaults");
  EXPECT_EQ(ResetWithDefaults(), S_OK);
  StopTrace();
  const std::string text = ReadFile(dir.Dir() / "defaults.xml");
  const std::vector<std::string> putters = {"put_Cache",      "put_InterchangeCheck", "put_QueryInstrumentStatus",
                                            "put_RangeCheck", "put_RecordCoercions",  "put_Simulate"};
  std::vector<std::string> expected = {"ResetWithDefaults", "Reset"};
  expected.insert(expected.end(), putters.begin(), putters.end());
  expected.insert(expected.end(), putters.begin(), putters.end());
  EXPECT_EQ(MethodNames(text), expected) << text;
}

TEST_F(FaceMembersTest, FailingResetEndsItBeforeAnyPutter) {
  Object().ScriptReport(members::IIviDriverUtility_Reset, framework::messages::kResetFailed);
  const HRESULT hr = ResetWithDefaults();
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(Called(), Rows{&members::IIviDriverUtility_Reset});
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->interfaceId, IID_IIviDriverUtility);
}

// The initial settings stop at their first failure; the second pass still
// runs all six (passing over a property the implementation does not keep),
// and the member reports the first pass's failure with its own error
// information, not the success of the last putter.
TEST_F(FaceMembersTest, FailedInitialSettingsAreReportedAfterTheSecondPass) {
  Object().ScriptReport(members::IIviDriverOperation_put_Cache, framework::messages::kPropertyNotSupported);
  EXPECT_EQ(ResetWithDefaults(), kPropertyNotSupported);
  EXPECT_EQ(Called(), Concat({{&members::IIviDriverUtility_Reset, &members::IIviDriverOperation_put_Cache}, kPutters}));
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->interfaceId, IID_IIviDriverOperation);
  EXPECT_NE(info->description.find("property"), std::string::npos) << info->description;
}

// A putter failure other than the property-not-supported one ends the
// second pass at once.
TEST_F(FaceMembersTest, OtherPutterFailureEndsTheSecondPass) {
  Object().ScriptReport(members::IIviDriverOperation_put_RangeCheck, framework::messages::kInvalidValue);
  const HRESULT hr = ResetWithDefaults();
  EXPECT_TRUE(FAILED(hr));
  const Rows upToRangeCheck(kPutters.begin(), kPutters.begin() + 4);
  EXPECT_EQ(Called(), Concat({{&members::IIviDriverUtility_Reset}, upToRangeCheck, upToRangeCheck}));
}

TEST_F(FaceMembersTest, ResetWithDefaultsNeedsAnInitialisedDriver) {
  Object().SetInitialized(false);
  EXPECT_EQ(ResetWithDefaults(), static_cast<HRESULT>(0x8004701D));
  EXPECT_TRUE(Called().empty());
}

TEST_F(FaceMembersTest, SerialNumberIsFetchedOnceWhileCacheIsOn) {
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 1u);
  // InvalidateAllAttributes reaches only the implementation.
  EXPECT_EQ(Get<IIviDriverOperation>()->InvalidateAllAttributes(), S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 1u);
}

TEST_F(FaceMembersTest, SerialNumberIsFetchedEveryTimeWhileCacheIsOff) {
  Object().flags_.cache = false;
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 2u);
  EXPECT_TRUE(Object().CacheEntries().empty());
}

TEST_F(FaceMembersTest, FailedFetchStoresNothing) {
  Operations().Script(members::IQARNFgenPlatform_get_SerialNumber, E_FAIL);
  EXPECT_EQ(SerialNumber(), E_FAIL);
  Operations().Script(members::IQARNFgenPlatform_get_SerialNumber, S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 2u);
}

// Any switch of simulation that reaches its operation drops the number,
// refused or not: the text cached in simulation is not the card's.
TEST_F(FaceMembersTest, SimulationSwitchDropsTheCachedSerialNumber) {
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Simulate(VARIANT_TRUE), S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 2u);
  Operations().Script(members::IIviDriverOperation_put_Simulate, E_FAIL);
  EXPECT_EQ(Get<IIviDriverOperation>()->put_Simulate(VARIANT_FALSE), E_FAIL);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 3u);
  // Other putters leave it.
  EXPECT_EQ(Get<IIviDriverOperation>()->put_RangeCheck(VARIANT_TRUE), S_OK);
  EXPECT_EQ(SerialNumber(), S_OK);
  EXPECT_EQ(SerialNumberFetches(), 3u);
}

}  // namespace
}  // namespace qarn::test
