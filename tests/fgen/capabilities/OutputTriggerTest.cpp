// The output members that are not plain settings (channel count and names,
// the card's measurements), the software trigger, the defaults a simulated
// session starts from, and card errors reaching the caller.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "CapabilityFixtures.h"
#include "SettingTable.h"
#include "fgen/session/ChannelTable.h"
#include "support/ParamName.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::FailureOf;
using test::StatusOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Request ids of the two measurement gets and the software trigger, as the card's request log must
// show them.
constexpr std::uint32_t kGetValue = 0x60028;
constexpr std::uint32_t kGetActualRange = 0x60080;
constexpr std::uint32_t kSendSoftwareTrigger = 0x6006F;

// A simulated model's option string and the channel count Initialize must then report.
struct ModelCase {
  const char* options;
  std::int32_t channels;
};

class ChannelTableModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ChannelTableModel, CountAndNamesComeFromTheChannelTable) {
  test::FgenSession fgen;
  LibFgenOutput& output = *fgen.imp.Output;
  // The count and names depend on the options passed to Initialize, so each model gets a fresh
  // session.
  ASSERT_EQ(fgen.imp.Initialize("", false, false, GetParam().options), kSuccess);
  const std::int32_t n = GetParam().channels;
  EXPECT_EQ(output.Count.Get(), n);
  // The first name is CH1, and the last must equal ChannelNameOf for the model's count.
  EXPECT_EQ(output.get_Name(1), "CH1");
  EXPECT_EQ(output.get_Name(n), ChannelNameOf(n));
  // 0, one past the count and -1 all lie outside the table, so get_Name must fail with
  // kIviUnknownChannelName.
  for (const std::int32_t index : {0, n + 1, -1}) {
    EXPECT_EQ(StatusOf([&] { output.get_Name(index); }), kIviUnknownChannelName) << index;
  }
  // A null count output is refused with kIviNullPointer, and the exception names the method and
  // the parameter "val".
  const link::QARNException failure = FailureOf([&] { output.get_Count(nullptr); });
  EXPECT_EQ(failure.code, kIviNullPointer);
  EXPECT_EQ(failure.arguments[0], "ImpFgenOutput::get_Count");
  EXPECT_EQ(failure.arguments[1], "val");
}

// Runs the eight- and four-channel models, naming each instance after its channel count.
INSTANTIATE_TEST_SUITE_P(Models, ChannelTableModel,
                         ::testing::Values(ModelCase{test::kSimulated8, 8}, ModelCase{test::kSimulated4, 4}),
                         [](const auto& info) { return qarn::test::ParamName("Channels", info.param.channels); });

// Without Initialize, both count and names fail with kIviNotInitialized, and the count output
// keeps its -1.
TEST(ChannelTableUninitialized, CountAndNamesNeedAnInitializedSession) {
  test::FgenSession fgen;
  std::int32_t count = -1;
  EXPECT_EQ(StatusOf([&] { return fgen.imp.Output->get_Count(&count); }), kIviNotInitialized);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(StatusOf([&] { fgen.imp.Output->get_Name(1); }), kIviNotInitialized);
}

using OutputSimulated = test::Simulated;

// The getters before any setter: the cache defaults, whatever the output held.
TEST_F(OutputSimulated, GettersStartFromTheCacheDefaults) {
  const std::pair<const char*, test::Value> defaults[] = {
      {"Output.Enabled", false},     {"Output.DriveMode", 1000},       {"Output.ReferenceClockSource", 1},
      {"Output.OutputMode", 0},      {"StandardWaveform.Waveform", 6}, {"StandardWaveform.Frequency", 0.0},
      {"Trigger.Source", 1000},      {"Trigger.Slope", 1000},          {"Trigger.BurstCount", 0},
      {"Trigger.InternalRate", 0.0}, {"Trigger.BackplaneSource", 0},
  };
  // The setting table's getters are reused here, so the right output type is chosen from each
  // row's Value.
  const std::vector<test::SettingCase> rows = test::SettingCases();
  for (const auto& [name, expected] : defaults) {
    const std::string key = name;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
    ASSERT_NE(row, rows.end()) << key;
    for (const char* channel : {"CH1", "CH8"}) {
      // The read starts from the row's `other` value; only equality with the default is checked,
      // on CH1 and CH8.
      test::Value read = row->other;
      ASSERT_EQ(row->get(lib_, channel, read), kSuccess) << key;
      EXPECT_EQ(read, expected) << key << ' ' << channel;
    }
  }
}

// After InitiateGeneration, each of the eight simulated channels must report enabled.
TEST_F(OutputSimulated, InitiateGenerationEnablesEveryOutput) {
  ASSERT_EQ(lib_.InitiateGeneration(), kSuccess);
  for (std::int32_t index = 1; index <= 8; ++index) {
    bool enabled = false;
    ASSERT_EQ(lib_.Output->get_Enabled(ChannelNameOf(index), &enabled), kSuccess);
    EXPECT_TRUE(enabled) << index;
  }
}

// In simulation the measurement getters succeed without touching their outputs. get_Value logs
// nothing, while get_ActualRange logs the channel; a null output is still refused. The software
// trigger succeeds with an empty log.
TEST_F(OutputSimulated, MeasurementsLeaveTheOutputAloneAndTheSoftwareTriggerSendsNothing) {
  double value = 7.5;
  double range = -2.0;
  EXPECT_EQ(lib_.Output->get_Value("CH1", &value), kSuccess);
  EXPECT_EQ(lib_.Output->get_ActualRange("CH1", &range), kSuccess);
  EXPECT_EQ(value, 7.5);
  EXPECT_EQ(range, -2.0);
  EXPECT_EQ(TraceOf("ImpFgenOutput::get_Value"), "");
  EXPECT_EQ(TraceOf("ImpFgenOutput::get_ActualRange"), "ChannelName = CH1");
  EXPECT_EQ(StatusOf([&] { return lib_.Output->get_Value("CH1", nullptr); }), kIviNullPointer);
  EXPECT_EQ(lib_.Trigger->SendSoftwareTrigger(), kSuccess);
  EXPECT_EQ(TraceOf("ImpFgenTrigger::SendSoftwareTrigger"), "");
}

// One CH3 setup (waveform, amplitude, offset, start phase, enabled, range) and the value and
// actual range the card must report for it.
struct MeasureCase {
  const char* name;
  std::int32_t waveform;
  double amplitude;
  double offset;
  double phase;
  bool enabled;
  double range;  // 0: the card picks one
  double value;
  double actualRange;
};

class Measurement : public test::OnCard, public ::testing::WithParamInterface<MeasureCase> {};

// Configures CH3 at 1000 Hz and then clears the log, so only the two measurement gets are counted.
TEST_P(Measurement, TheCardComputesValueAndRangeOfTheChannel) {
  const MeasureCase& c = GetParam();
  ASSERT_EQ(lib_.StandardWaveform->Configure("CH3", c.waveform, c.amplitude, c.offset, 1000.0, c.phase), kSuccess);
  ASSERT_EQ(lib_.Output->put_Enabled("CH3", c.enabled), kSuccess);
  ASSERT_EQ(lib_.Output->put_Range("CH3", c.range), kSuccess);
  mainframe_.ClearLog();
  double value = -99;
  double actualRange = -99;
  ASSERT_EQ(lib_.Output->get_Value("CH3", &value), kSuccess);
  ASSERT_EQ(lib_.Output->get_ActualRange("CH3", &actualRange), kSuccess);
  EXPECT_DOUBLE_EQ(value, c.value);
  EXPECT_EQ(actualRange, c.actualRange);
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].functionId, kGetValue);
  EXPECT_EQ(requests[1].functionId, kGetActualRange);
  // Both gets carry only the channel index, 3, as four big-endian bytes.
  for (const emu::RequestRecord& request : requests) EXPECT_THAT(request.payload, ElementsAre(0, 0, 0, 3));
}

// "Off" has the same waveform as "SineAtItsPeak" but reads value 0.0 against 3.0 and the same
// range 5.0. "SetRange" asks for 1.5 and must report 2.0, so the reported range is the card's, not
// the requested one.
INSTANTIATE_TEST_SUITE_P(Cases, Measurement,
                         ::testing::Values(MeasureCase{"Off", 1, 4.0, 1.0, 90.0, false, 0.0, 0.0, 5.0},
                                           MeasureCase{"SineAtItsPeak", 1, 4.0, 1.0, 90.0, true, 0.0, 3.0, 5.0},
                                           MeasureCase{"RampDownHalfway", 5, 2.0, 0.0, 180.0, true, 0.0, 0.0, 1.0},
                                           MeasureCase{"DCIsItsOffset", 6, 2.0, -0.5, 0.0, true, 0.0, -0.5, 0.5},
                                           MeasureCase{"SetRange", 1, 4.0, 1.0, 90.0, true, 1.5, 3.0, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

using OutputOnCard = test::OnCard;

// The trigger must be a single request with an empty payload, and the card must count it in
// Trigger.SoftwareTriggers.
TEST_F(OutputOnCard, TheSoftwareTriggerReachesTheCard) {
  ASSERT_EQ(lib_.Trigger->SendSoftwareTrigger(), kSuccess);
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].functionId, kSendSoftwareTrigger);
  EXPECT_THAT(requests[0].payload, IsEmpty());
  EXPECT_EQ(mainframe_.Setting(test::kSlot, "Trigger.SoftwareTriggers").AsInt32(), 1);
}

// Values go to the card unchecked; the card's refusal reaches the caller with
// its message, and the cache keeps the refused value.
TEST_F(OutputOnCard, TheCardsRefusalSurfacesWithItsMessage) {
  // A put the card refuses, the code and message the caller must see, and a check that the cache
  // still holds the refused value.
  struct Refusal {
    std::function<LinkStatus()> put;
    LinkStatus code;
    const char* message;
    std::function<bool()> cached;
  };
  const Refusal refusals[] = {
      {[&] { return lib_.Trigger->put_BackplaneSource(5); }, kCardInvalidValue,
       "Driver error code 0x80068003 : Invalid value.", [&] { return Caches().triggerBackplaneSource == 5; }},
      {[&] { return lib_.Output->put_Range("CH1", 50.0); }, kCardRangeInvalid,
       "Driver error code 0x8006800f : The specified range is not valid.",
       [&] { return Caches().outputRange.at("CH1") == 50.0; }},
      {[&] { return lib_.Event->put_Source(999); }, kCardInvalidValue, "Driver error code 0x80068003 : Invalid value.",
       [&] { return Caches().eventSource == 999; }},
  };
  for (const Refusal& refusal : refusals) {
    // FailureOf runs each put and yields the exception it raised, so code and message can be
    // compared.
    const link::QARNException failure = FailureOf(refusal.put);
    EXPECT_EQ(failure.code, refusal.code);
    EXPECT_EQ(failure.message, refusal.message);
    EXPECT_TRUE(refusal.cached()) << refusal.message;
  }
}

}  // namespace
}  // namespace qarn::test
