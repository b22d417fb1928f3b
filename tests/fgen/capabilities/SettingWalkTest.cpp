// Every get/put pair of the output, standard waveform, trigger, marker and
// event groups, walked from one table: against the emulated card (request
// ids and bytes, the card's setting, the card's answer, the cache) and in
// simulation (the cache answers, the call log names the traced arguments).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "CapabilityFixtures.h"
#include "SettingTable.h"
#include "interfaces/QARNFgenCounts.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::kCaseChannel;
using test::kCaseIndex;
using test::SettingCase;
using test::StatusOf;
using test::ToItem;
using test::Value;
using test::WireBytes;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The card's setting keys are named after the group and the property:
// "Output.Enabled" is traced as "ImpFgenOutput::put_Enabled".
std::string TraceName(const SettingCase& row, const char* prefix) {
  const std::string key = row.key;
  const std::size_t dot = key.find('.');
  return "ImpFgen" + key.substr(0, dot) + "::" + prefix + key.substr(dot + 1);
}

std::string Name(const ::testing::TestParamInfo<SettingCase>& info) { return test::CaseName(info.param); }

class WalkOnCard : public test::OnCard, public ::testing::WithParamInterface<SettingCase> {
 protected:
  int CardChannel() const { return GetParam().perChannel ? kCaseIndex : 0; }
  std::vector<std::uint8_t> IndexBytes() const {
    return GetParam().perChannel ? std::vector<std::uint8_t>{0, 0, 0, kCaseIndex} : std::vector<std::uint8_t>{};
  }
};

TEST_P(WalkOnCard, PutSendsTheValueAndGetReadsTheCardsAnswer) {
  const SettingCase& row = GetParam();
  ASSERT_EQ(row.put(lib_, kCaseChannel, row.value), kSuccess);
  std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].functionId, row.putId);
  std::vector<std::uint8_t> payload = IndexBytes();
  for (const std::uint8_t byte : WireBytes(row.value)) payload.push_back(byte);
  EXPECT_THAT(requests[0].payload, ElementsAreArray(payload));
  EXPECT_EQ(mainframe_.Setting(test::kSlot, row.key, CardChannel()), ToItem(row.value));
  if (row.cached) {
    EXPECT_EQ(row.cached(Caches(), kCaseChannel), row.value);
  }

  // The card's answer wins over the cache and replaces it.
  mainframe_.WithCard(test::kSlot,
                      [&](emu::CardState& card) { card.settings.Set(row.key, CardChannel(), ToItem(row.other)); });
  mainframe_.ClearLog();
  Value read = row.value;
  ASSERT_EQ(row.get(lib_, kCaseChannel, read), kSuccess);
  EXPECT_EQ(read, row.other);
  requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].functionId, row.getId);
  EXPECT_THAT(requests[0].payload, ElementsAreArray(IndexBytes()));
  if (row.cached) {
    EXPECT_EQ(row.cached(Caches(), kCaseChannel), row.other);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, WalkOnCard, ::testing::ValuesIn(test::SettingCases()), Name);

std::vector<SettingCase> PerChannelCases() {
  std::vector<SettingCase> rows = test::SettingCases();
  std::erase_if(rows, [](const SettingCase& row) { return !row.perChannel; });
  return rows;
}

using UnknownChannelOnCard = WalkOnCard;

// The cache takes the value before the channel is looked up.
TEST_P(UnknownChannelOnCard, IsRefusedAfterTheCacheTookTheValue) {
  const SettingCase& row = GetParam();
  EXPECT_EQ(StatusOf([&] { return row.put(lib_, "CH9", row.value); }), kIviUnknownChannelName);
  Value read = row.other;
  EXPECT_EQ(StatusOf([&] { return row.get(lib_, "CH9", read); }), kIviUnknownChannelName);
  EXPECT_EQ(read, row.other);
  EXPECT_THAT(Ids(), IsEmpty());
  EXPECT_EQ(row.cached(Caches(), "CH9"), row.value);
}

INSTANTIATE_TEST_SUITE_P(Settings, UnknownChannelOnCard, ::testing::ValuesIn(PerChannelCases()), Name);

class WalkSimulated : public test::Simulated, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(WalkSimulated, TheCacheAnswersAndTheCallLogNamesTheTracedArguments) {
  const SettingCase& row = GetParam();
  ASSERT_EQ(row.put(lib_, kCaseChannel, row.value), kSuccess);
  Value read = row.other;
  ASSERT_EQ(row.get(lib_, kCaseChannel, read), kSuccess);
  // Without a cache nothing answers: the output stays as it was passed in.
  EXPECT_EQ(read, row.cached ? row.value : row.other);
  if (row.cached) {
    EXPECT_EQ(row.cached(Caches(), kCaseChannel), row.value);
  }

  EXPECT_EQ(TraceOf(TraceName(row, "put_")), row.putTrace);
  EXPECT_EQ(TraceOf(TraceName(row, "get_")), row.getTrace);
}

INSTANTIATE_TEST_SUITE_P(Settings, WalkSimulated, ::testing::ValuesIn(test::SettingCases()), Name);

// The get/put pairs of the driver's interfaces that this table does not
// hold, and where they are tested instead.
const std::set<std::string_view> kNotInTheTable = {
    // Per waveform handle, not a card setting: MarkerEventTest.
    "Marker.Position",
    // tests/fgen/arbitrary.
    "Arbitrary.Gain",
    "Arbitrary.Offset",
    "Arbitrary.SampleRate",
    "Arbitrary.ChannelSampleRate",
    "ArbitrarySequence.AsyncAdvance",
    "ArbitraryWaveform.Frequency",
    // Refused, never sent: ModulationRefusalTest.
    "AM.Enabled",
    "AM.Source",
    "AM.InternalDepth",
    "AM.InternalFrequency",
    "AM.InternalWaveform",
    "FM.Enabled",
    "FM.Source",
    "FM.InternalDeviation",
    "FM.InternalFrequency",
    "FM.InternalWaveform",
    // tests/fgen/storage/CalibrationTest.cpp.
    "Calibration.DacRaw",
    "Calibration.OffsetDacRaw",
    "Calibration.File",
    "Calibration.RouteToInternalDmm",
};

// A new get/put pair of the description fails here until the table holds it.
TEST(SettingTable, HoldsEveryGetPutPairOfTheDescriptionButTheListedOnes) {
  std::set<std::string_view> rows;
  for (const SettingCase& row : test::SettingCases()) {
    EXPECT_TRUE(rows.insert(row.key).second) << row.key << " is listed twice";
    EXPECT_FALSE(kNotInTheTable.contains(row.key)) << row.key << " is in the table and listed as not";
  }
  std::set<std::string_view> pairs;
  for (const std::string_view pair : interfaces::counts::kGetPutPairs) {
    pairs.insert(pair);
    EXPECT_TRUE(rows.contains(pair) || kNotInTheTable.contains(pair)) << pair << " has no row";
  }
  for (const std::string_view key : rows) {
    EXPECT_TRUE(pairs.contains(key)) << key << " is no get/put pair of the description";
  }
  for (const std::string_view key : kNotInTheTable) {
    EXPECT_TRUE(pairs.contains(key)) << key << " is no get/put pair of the description";
  }
}

}  // namespace
}  // namespace qarn::test
