// Option strings and DriverSetup texts: the flags, both pair tables, the
// DriverSetup text and the reports they give.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/options/OptionProcessor.h"
#include "framework/options/RecordingOptionServices.h"

namespace qarn::test {

using namespace framework;
namespace {

using test::RecordedReport;
using test::RecordingOptionServices;
using Pairs = std::map<std::string, std::string>;

// Result codes the tests compare after a cast to uint32_t; RecordingOptionServices returns the
// first with report 8 and the second with report 19.
constexpr std::uint32_t kInvalidValue = 0x80047010;
constexpr std::uint32_t kUnknownValue = 0x8004704C;
// Put in driverSetup before a case runs; finding it unchanged afterwards shows that no DriverSetup
// part was processed.
constexpr char kEarlierSetup[] = "earlier";

// Storage for everything the processor writes: Tables() bundles the four members, the processor
// fills them, and the test reads them back here, so this object must outlive the processor built
// from it.
struct SessionState {
  InherentFlags flags;
  OptionPairMap optionPairs;
  std::string driverSetup;
  OptionPairMap driverSetupPairs;

  OptionTables Tables() { return {flags, optionPairs, driverSetup, driverSetupPairs}; }
};

// Copies a pair table into a std::map so the comparison depends only on names and values, not on
// the table's iteration order.
Pairs Sorted(const OptionPairMap& pairs) { return Pairs(pairs.begin(), pairs.end()); }

// Expected flags with simulate, rangeCheck and cache chosen; every other member keeps
// InherentFlags' default. The Empty case expects Flags(false) for untouched flags, so these
// defaults agree with a default InherentFlags.
InherentFlags Flags(bool simulate, bool rangeCheck = true, bool cache = true) {
  InherentFlags flags;
  flags.simulate = simulate;
  flags.rangeCheck = rangeCheck;
  flags.cache = cache;
  return flags;
}

// One option string with everything it must leave behind: the status, the flags, both pair tables
// with lower-case names, and the reports in the order they were made.
struct OptionCase {
  std::string label;
  std::string optionString;
  std::uint32_t result;
  InherentFlags flags;
  Pairs optionPairs;
  std::string driverSetup;  // kEarlierSetup when no DriverSetup part was processed
  Pairs driverSetupPairs;
  std::vector<RecordedReport> reports;
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.label; }

class OptionStrings : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionStrings, SetFlagsTablesAndReports) {
  const OptionCase& c = GetParam();
  // Each case starts with an earlier DriverSetup text and pair, so a case can show whether its own
  // DriverSetup part replaced them.
  SessionState settings;
  settings.driverSetup = kEarlierSetup;
  settings.driverSetupPairs["earlier"] = "1";
  RecordingOptionServices services;
  OptionProcessor processor(settings.Tables(), services);

  EXPECT_EQ(static_cast<std::uint32_t>(processor.ParseOptionString(c.optionString)), c.result);
  EXPECT_EQ(settings.flags, c.flags);
  EXPECT_EQ(Sorted(settings.optionPairs), c.optionPairs);
  EXPECT_EQ(settings.driverSetup, c.driverSetup);
  // The DriverSetup pair table is compared only when the text was replaced; otherwise it still
  // holds the earlier pair.
  if (c.driverSetup != kEarlierSetup) {
    EXPECT_EQ(Sorted(settings.driverSetupPairs), c.driverSetupPairs);
  }
  EXPECT_EQ(services.reports, c.reports);
}

// Table names are lower-cased, and a later pair wins whatever its case. Everything after
// "DriverSetup" and its '=' becomes the DriverSetup text as written; "DriverSetupX" is an ordinary
// name, and a bare marker gives an empty text. A value that is no boolean word, or is blank, ends
// processing with a report and leaves the flags and option pairs untouched, so "cache=false" after
// a blank value is never applied. After a bad DriverSetup value even an earlier Simulate=true is
// missing, though the DriverSetup text and table are set. "NumPhases:3" is read as a pair.
INSTANTIATE_TEST_SUITE_P(
    Texts, OptionStrings,
    ::testing::Values(OptionCase{"Empty", "", 0, Flags(false), {}, kEarlierSetup, {}, {}},
                      OptionCase{"BlanksAroundNamesAndValues",
                                 " Simulate = VI_TRUE , RANGECHECK=false",
                                 0,
                                 Flags(true, false),
                                 {{"simulate", "VI_TRUE"}, {"rangecheck", "false"}},
                                 kEarlierSetup,
                                 {},
                                 {}},
                      OptionCase{
                          "OneInCapitals", "SIMULATE=1", 0, Flags(true), {{"simulate", "1"}}, kEarlierSetup, {}, {}},
                      OptionCase{"ValueThatIsNoBoolean",
                                 "Simulate=yes",
                                 kUnknownValue,
                                 Flags(false),
                                 {},
                                 kEarlierSetup,
                                 {},
                                 {{19, {"yes"}}}},
                      OptionCase{"BlankValueStopsTheRest",
                                 "simulate= ,cache=false",
                                 kInvalidValue,
                                 Flags(false),
                                 {},
                                 kEarlierSetup,
                                 {},
                                 {{8, {"0", "ProcessInitOption", "strValueIn"}}}},
                      OptionCase{"MarkerWithBlanks",
                                 "simulate=true, driversetup   =  slots=(1=mq5400_7108)",
                                 0,
                                 Flags(true),
                                 {{"simulate", "true"}},
                                 "  slots=(1=mq5400_7108)",
                                 {{"slots", "(1"}},
                                 {}},
                      OptionCase{"MarkerFollowedByALetter",
                                 "DriverSetupX=1",
                                 0,
                                 Flags(false),
                                 {{"driversetupx", "1"}},
                                 kEarlierSetup,
                                 {},
                                 {}},
                      OptionCase{"MarkerAtTheEndGivesEmptySetup",
                                 "Simulate=1, DRIVERSETUP  ",
                                 0,
                                 Flags(true),
                                 {{"simulate", "1"}},
                                 "",
                                 {},
                                 {}},
                      OptionCase{"BadSetupValueStopsTheOptions",
                                 "Simulate=true, DriverSetup=Trace=maybe",
                                 kUnknownValue,
                                 Flags(false),
                                 {},
                                 "Trace=maybe",
                                 {{"trace", "maybe"}},
                                 {{19, {"maybe"}}}},
                      OptionCase{"NumPhasesWithColon",
                                 "DriverSetup=NumPhases:3",
                                 0,
                                 Flags(false),
                                 {},
                                 "NumPhases:3",
                                 {{"numphases", "3"}},
                                 {}},
                      OptionCase{"LaterPairWinsInTextOrder",
                                 "Simulate=true, simulate=false",
                                 0,
                                 Flags(false),
                                 {{"simulate", "false"}},
                                 kEarlierSetup,
                                 {},
                                 {}},
                      OptionCase{"LaterPairWinsTheOtherWay",
                                 "simulate=false, Simulate=true",
                                 0,
                                 Flags(true),
                                 {{"simulate", "true"}},
                                 kEarlierSetup,
                                 {},
                                 {}},
                      OptionCase{"SimulateAfterTheMarkerIsSetup",
                                 "DriverSetup=simulate=true",
                                 0,
                                 Flags(false),
                                 {},
                                 "simulate=true",
                                 {{"simulate", "true"}},
                                 {}},
                      OptionCase{"UnknownNamesAreStored",
                                 "Foo=Bar, Trace Name = x",
                                 0,
                                 Flags(false),
                                 {{"foo", "Bar"}, {"trace name", "x"}},
                                 kEarlierSetup,
                                 {},
                                 {}},
                      OptionCase{"CacheOffWithModelAndTrace",
                                 "Cache=false, DriverSetup= Model=mq5400-7104, Trace=true",
                                 0,
                                 Flags(false, true, false),
                                 {{"cache", "false"}},
                                 " Model=mq5400-7104, Trace=true",
                                 {{"model", "mq5400-7104"}, {"trace", "true"}},
                                 {}}),
    [](const auto& info) { return info.param.label; });

// A boolean word and the flag value it must give.
struct BooleanWord {
  std::string word;
  bool value;
};

void PrintTo(const BooleanWord& w, std::ostream* out) { *out << w.word; }

// Each boolean word sets each inherent flag, and each DriverSetup switch,
// from the other value, whatever the letter case.
class BooleanWords : public ::testing::TestWithParam<BooleanWord> {};

TEST_P(BooleanWords, SetEveryFlagAndSwitchFromTheOtherValue) {
  const BooleanWord& w = GetParam();
  // Pointers to members let one loop test each flag through the same steps.
  const struct {
    const char* name;
    bool InherentFlags::*flag;
  } options[] = {
      {"Cache", &InherentFlags::cache},
      {"InterchangeCheck", &InherentFlags::interchangeCheck},
      {"QueryInstrStatus", &InherentFlags::queryInstrumentStatus},
      {"RangeCheck", &InherentFlags::rangeCheck},
      {"RecordCoercions", &InherentFlags::recordCoercions},
      {"Simulate", &InherentFlags::simulate},
  };
  for (const auto& option : options) {
    SessionState settings;
    // The flag starts at the opposite value, so a pass shows the word set it; expected is copied
    // from the whole flag set, so a change to any other flag also fails.
    settings.flags.*option.flag = !w.value;
    InherentFlags expected = settings.flags;
    expected.*option.flag = w.value;
    RecordingOptionServices services;
    OptionProcessor processor(settings.Tables(), services);
    EXPECT_EQ(processor.ParseOptionString(std::string(option.name) + "=" + w.word), S_OK) << option.name;
    EXPECT_EQ(settings.flags, expected) << option.name;
    EXPECT_TRUE(services.reports.empty()) << option.name;
  }

  // Trace and TraceArray are switches in the services, not flags, so they are checked there, again
  // starting from the opposite value.
  SessionState settings;
  RecordingOptionServices services;
  services.trace.trace = !w.value;
  services.trace.array = !w.value;
  OptionProcessor processor(settings.Tables(), services);
  EXPECT_EQ(processor.ProcessDriverSetup("Trace=" + w.word + ", TraceArray=" + w.word), S_OK);
  EXPECT_EQ(services.trace.trace, w.value);
  EXPECT_EQ(services.trace.array, w.value);
  EXPECT_TRUE(services.reports.empty());
}

// Spellings of true and false in several letter cases; each generated test is named after its
// word.
INSTANTIATE_TEST_SUITE_P(Words, BooleanWords,
                         ::testing::Values(BooleanWord{"true", true}, BooleanWord{"VI_TRUE", true},
                                           BooleanWord{"1", true}, BooleanWord{"false", false},
                                           BooleanWord{"VI_FALSE", false}, BooleanWord{"0", false},
                                           BooleanWord{"TRUE", true}, BooleanWord{"vi_true", true},
                                           BooleanWord{"False", false}, BooleanWord{"Vi_False", false}),
                         [](const auto& info) { return info.param.word; });

// Names match in any case, and TraceName's value is trimmed. Numbers beyond the 32-bit range are
// clamped to its ends, and a value without leading digits gives 0. "Trace Name" is no key, yet its
// pair is still stored.
TEST(DriverSetupKeys, SetModelAndTraceSettingsWithClampedNumbers) {
  SessionState settings;
  RecordingOptionServices services;
  OptionProcessor processor(settings.Tables(), services);
  ASSERT_EQ(processor.ProcessDriverSetup("model=mq5400-7104, TRACE=true, TraceName= run , TraceSizeMax=99999999999,"
                                         "TraceArray=VI_TRUE, TraceArraySizeMax=-99999999999, TraceSaveInterval=abc,"
                                         "TraceTransform=t.xslt, Trace Name=ignored"),
            S_OK);
  EXPECT_EQ(services.model, "mq5400-7104");
  EXPECT_TRUE(services.trace.trace);
  EXPECT_EQ(services.trace.name, "run");
  EXPECT_EQ(services.trace.sizeMax, 2147483647);
  EXPECT_TRUE(services.trace.array);
  EXPECT_EQ(services.trace.arraySizeMax, -2147483647 - 1);
  EXPECT_EQ(services.trace.saveInterval, 0);
  EXPECT_EQ(services.trace.transform, "t.xslt");
  EXPECT_EQ(settings.driverSetupPairs.at("trace name"), "ignored");
}

TEST(DriverSetupKeys, NumbersReadLeadingDigitsOnly) {
  SessionState settings;
  RecordingOptionServices services;
  OptionProcessor processor(settings.Tables(), services);
  // Digits are read after a sign up to the first other character: " +12abc" gives 12 and "-7x"
  // gives -7. 2147483648, one past the largest int32_t, is clamped to 2147483647.
  ASSERT_EQ(processor.ProcessDriverSetup("TraceSizeMax= +12abc, TraceSaveInterval=-7x, TraceArraySizeMax=2147483648"),
            S_OK);
  EXPECT_EQ(services.trace.sizeMax, 12);
  EXPECT_EQ(services.trace.saveInterval, -7);
  EXPECT_EQ(services.trace.arraySizeMax, 2147483647);
}

TEST(DriverSetupKeys, TraceFalseSwitchesOffWithoutAReport) {
  SessionState settings;
  RecordingOptionServices services;
  // Trace starts on, so the check shows that false switched it off; false is a valid value and
  // makes no report.
  services.trace.trace = true;
  OptionProcessor processor(settings.Tables(), services);
  EXPECT_EQ(processor.ProcessDriverSetup("Trace=false"), S_OK);
  EXPECT_FALSE(services.trace.trace);
  EXPECT_TRUE(services.reports.empty());
}

TEST(DriverSetupKeys, BadTraceArrayValueIsReportedAndStillStored) {
  SessionState settings;
  RecordingOptionServices services;
  OptionProcessor processor(settings.Tables(), services);
  // "on" is no boolean word, so the call fails, yet its pair is already in the table. Model=later
  // after it never reaches SetModel, because processing stops at the bad value.
  EXPECT_EQ(static_cast<std::uint32_t>(processor.ProcessDriverSetup("TraceArray=on, Model=later")), kUnknownValue);
  EXPECT_EQ(Sorted(settings.driverSetupPairs), (Pairs{{"tracearray", "on"}}));
  EXPECT_EQ(services.model, "");
}

TEST(InitOptions, BlankNameIsReportedAsName) {
  SessionState settings;
  RecordingOptionServices services;
  OptionProcessor processor(settings.Tables(), services);
  // A name of blanks trims to empty and is reported as invalid value 0 for the strNameIn
  // parameter.
  EXPECT_EQ(static_cast<std::uint32_t>(processor.ProcessInitOption("  ", "true")), kInvalidValue);
  EXPECT_EQ(services.reports, (std::vector<RecordedReport>{{8, {"0", "ProcessInitOption", "strNameIn"}}}));
}

}  // namespace
}  // namespace qarn::test
