// Reading Initialize's option text into settings, log files and module records.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "link/session/LinkSession.h"
#include "link/session/TempFolder.h"
#include "link/status/LinkStatus.h"

namespace qarn::test {

using namespace link;
namespace {

using test::ReadFile;
using test::TempFolder;

// Module type passed to every Initialize; each expected record carries it as its second field, and
// SessionOptions keeps it as moduleType.
constexpr std::int32_t kCardType = 6;
// Short names for the two refusal statuses the refused table uses most.
constexpr LinkStatus kUnknownValue = status::kIviUnknownOptionValue;
constexpr LinkStatus kInvalidValue = status::kIviInvalidValue;

// The status of one Initialize call together with the module records it filled in.
struct Initialized {
  LinkStatus result;
  std::vector<ModuleRecord> records;
};

// Runs InitializeLinkSession for card type 6 with the given option text and resource list. The
// last argument is always false here.
Initialized Initialize(LinkSession& session, const std::string& options, const std::string& resource = {}) {
  Initialized out{};
  out.records.emplace_back("stale", 6, 9);  // emptied by every call
  out.result = session.InitializeLinkSession(kCardType, resource, options, out.records, false);
  return out;
}

// Expected outcome of one accepted option string: the settings SessionOptions should hold
// afterwards, with driverSetup in its stored lowercase form without blanks, and the records in
// order.
struct AcceptedCase {
  std::string label;
  std::string options;
  std::string resource;
  bool simulate;
  bool queryInstrumentStatus;
  bool cache;
  bool individualRelayMode;
  std::string driverSetup;
  std::vector<ModuleRecord> records;
};

// Lets gtest name a failing case by its label instead of printing the struct's bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.label; }

class AcceptedOptions : public ::testing::TestWithParam<AcceptedCase> {};

// Besides the flags, the resource text must be kept exactly as given, and simulationLocked must
// follow simulate.
TEST_P(AcceptedOptions, SetsSettingsAndRecords) {
  const AcceptedCase& c = GetParam();
  LinkSession session;
  const Initialized got = Initialize(session, c.options, c.resource);
  ASSERT_EQ(got.result, status::kSuccess) << session.GetErrorManager().GetCurrentError().message;
  const SessionOptions& options = session.GetSessionOptions();
  EXPECT_EQ(session.GetSimulate(), c.simulate);
  EXPECT_EQ(options.simulationLocked, c.simulate);
  EXPECT_EQ(options.queryInstrumentStatus, c.queryInstrumentStatus);
  EXPECT_EQ(options.cache, c.cache);
  EXPECT_EQ(options.individualRelayMode, c.individualRelayMode);
  EXPECT_EQ(options.driverSetup, c.driverSetup);
  EXPECT_EQ(options.ioResourceDescriptor, c.resource);
  EXPECT_EQ(options.moduleType, kCardType);
  // singleSlot is the slot of the only record, or -1 when the call produced no records or several.
  EXPECT_EQ(options.singleSlot, c.records.size() == 1 ? c.records.front().slot : -1);
  EXPECT_EQ(got.records, c.records);
  // A successful call queues no error.
  EXPECT_EQ(session.GetErrorManager().GetQueuedErrorCount(), 0u);
}

// The cases cover keys in any case, with blanks around '=' dropped. DriverSetup takes the rest of
// the text, its own '=' and commas included. 10, 1, True and VI_TRUE read as true, and 0 and
// VI_FALSE as false; Cache stays true unless given. They also cover keys that are only checked and
// a slot range 3-4 giving one record per slot. With simulate off, records take their host from the
// resource list (slot 2 from the first entry, 101 from the second) and carry no module name.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedOptions,
    ::testing::Values(AcceptedCase{"DriverClassText",
                                   "Simulate=True, QueryInstrStatus=False, DriverSetup = Slots=(1=mq5400_7108)",
                                   "",
                                   true,
                                   false,
                                   true,
                                   false,
                                   "slots=(1=mq5400_7108)",
                                   {{"", 6, 1, "mq5400_7108"}}},
                      AcceptedCase{"TenContainsOne",
                                   "simulate=10,driversetup=slots=(1=mq5400_7104)",
                                   "",
                                   true,
                                   false,
                                   true,
                                   false,
                                   "slots=(1=mq5400_7104)",
                                   {{"", 6, 1, "mq5400_7104"}}},
                      AcceptedCase{"ViFormsAndResourceRead",
                                   "SIMULATE=VI_FALSE, QueryInstrStatus=VI_TRUE, Cache=0, DriverSetup=Slots=(2,101)",
                                   "TCPIP0::127.0.0.1::inst0::INSTR, TCPIP::mf2::INSTR",
                                   false,
                                   true,
                                   false,
                                   false,
                                   "slots=(2,101)",
                                   {{"127.0.0.1", 6, 2}, {"mf2", 6, 101}}},
                      AcceptedCase{"ValidatedOnlyKeys",
                                   "simulate=true,interchangecheck=true,rangecheck=false,recordcoercions=1,"
                                   "driversetup=slots=(1=mq5400_7108)",
                                   "",
                                   true,
                                   false,
                                   true,
                                   false,
                                   "slots=(1=mq5400_7108)",
                                   {{"", 6, 1, "mq5400_7108"}}},
                      AcceptedCase{
                          "DriverSetupBooleans",
                          "simulate=1,driversetup=individualrelaymode=true,debugprint=false,slots=(3-4=mq5400_7104)",
                          "",
                          true,
                          false,
                          true,
                          true,
                          "individualrelaymode=true,debugprint=false,slots=(3-4=mq5400_7104)",
                          {{"", 6, 3, "mq5400_7104"}, {"", 6, 4, "mq5400_7104"}}},
                      AcceptedCase{"BlanksInsideNames",
                                   " Simu late = true , Driver Setup = slots = ( 1 = MQ5400_7108 ) ",
                                   "",
                                   true,
                                   false,
                                   true,
                                   false,
                                   "slots=(1=mq5400_7108)",
                                   {{"", 6, 1, "mq5400_7108"}}},
                      AcceptedCase{"LastKeyWithoutTrailingText",
                                   "cache=false,simulate=true,driversetup=slots=(5=mq5400_7108)",
                                   "",
                                   true,
                                   false,
                                   false,
                                   false,
                                   "slots=(5=mq5400_7108)",
                                   {{"", 6, 5, "mq5400_7108"}}}),
    [](const auto& info) { return info.param.label; });

// Expected refusal: the status, and the text of the one error it queues, or empty when it queues
// none.
struct RefusedCase {
  std::string label;
  std::string options;
  std::string resource;
  LinkStatus expected;
  std::string message;  // of the recorded error; empty when nothing is recorded
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }

class RefusedOptions : public ::testing::TestWithParam<RefusedCase> {};

// The refused call must return its status, drop even the stale record, leave every setting as the
// earlier good call made it, and queue either nothing or exactly one matching error.
TEST_P(RefusedOptions, FailsAndKeepsPreviousSettings) {
  const RefusedCase& c = GetParam();
  LinkSession session;
  // A known good state comes first, so the test can show that the refused call changes none of it.
  ASSERT_EQ(Initialize(session, "simulate=true,cache=false,driversetup=slots=(7=mq5400_7104)").result, 0);
  const SessionOptions before = session.GetSessionOptions();
  // Cleared so that the queued count below counts only what the refused call records.
  session.GetErrorManager().ClearErrors();

  const Initialized got = Initialize(session, c.options, c.resource);
  EXPECT_EQ(got.result, c.expected);
  EXPECT_TRUE(got.records.empty());
  EXPECT_EQ(session.GetSessionOptions(), before);
  if (c.message.empty()) {
    EXPECT_EQ(session.GetErrorManager().GetQueuedErrorCount(), 0u);
  } else {
    EXPECT_EQ(session.GetErrorManager().GetCurrentError().code, c.expected);
    EXPECT_EQ(session.GetErrorManager().GetCurrentError().message, c.message);
    EXPECT_EQ(session.GetErrorManager().GetQueuedErrorCount(), 1u);
  }
}

// Appended to cases whose fault lies outside DriverSetup, so that simulating does not fail first
// for lack of slots.
constexpr const char* kSlotOk = ",driversetup=slots=(1=mq5400_7108)";

// The invalid-value message quotes the offending part. For a key outside DriverSetup it quotes the
// options before DriverSetup, trailing comma kept; for a fault inside, it quotes the whole
// DriverSetup value. Log mode and level keys need their log file, and selftestlogmode is not read
// as logmode; model and trace are refused inside DriverSetup. Slot, module and resource faults
// return their own status and queue no error, except slot 201 with one resource, which is reported
// as an unknown value.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOptions,
    ::testing::Values(
        RefusedCase{"UnknownBoolean", "simulate=yes", "", kUnknownValue,
                    "The =yes value in the option string is unknown."},
        RefusedCase{"UnknownBooleanLater", std::string("simulate=true,cache=maybe") + kSlotOk, "", kUnknownValue,
                    "The =maybe value in the option string is unknown."},
        RefusedCase{"UnknownIviKey", std::string("simulate=true,foo=1") + kSlotOk, "", kInvalidValue,
                    "Invalid value (simulate=true,foo=1,) for method Initialize, parameter optionsString."},
        RefusedCase{"KeyWithoutEquals", std::string("simulate=true,cache") + kSlotOk, "", kInvalidValue,
                    "Invalid value (simulate=true,cache,) for method Initialize, parameter optionsString."},
        RefusedCase{"KeyInsideAnotherName", std::string("simulate=true,nocache=true") + kSlotOk, "", kInvalidValue,
                    "Invalid value (simulate=true,nocache=true,) for method Initialize, parameter optionsString."},
        RefusedCase{"LogModeWithoutLogFile", "simulate=true,driversetup=logmode=a,slots=(1=mq5400_7108)", "",
                    kInvalidValue,
                    "Invalid value (logmode=a,slots=(1=mq5400_7108)) for method Initialize, parameter "
                    "optionsString."},
        RefusedCase{"SelfTestLogModeIsNotLogMode", "simulate=true,driversetup=selftestlogmode=a,slots=(1=mq5400_7108)",
                    "", kInvalidValue,
                    "Invalid value (selftestlogmode=a,slots=(1=mq5400_7108)) for method Initialize, parameter "
                    "optionsString."},
        RefusedCase{"LogLevelWithoutLogFile", "simulate=true,driversetup=loglevel=3,slots=(1=mq5400_7108)", "",
                    kInvalidValue,
                    "Invalid value (loglevel=3,slots=(1=mq5400_7108)) for method Initialize, parameter "
                    "optionsString."},
        RefusedCase{"FrameworkModelKey", "simulate=true,driversetup=model=mq5400_7108,slots=(1=mq5400_7108)", "",
                    kInvalidValue,
                    "Invalid value (model=mq5400_7108,slots=(1=mq5400_7108)) for method Initialize, parameter "
                    "optionsString."},
        RefusedCase{"FrameworkTraceKey", "simulate=true,driversetup=trace=true,slots=(1=mq5400_7108)", "",
                    kInvalidValue,
                    "Invalid value (trace=true,slots=(1=mq5400_7108)) for method Initialize, parameter "
                    "optionsString."},
        RefusedCase{"TextAfterSlotList", "simulate=true,driversetup=slots=(1=mq5400_7108),xyz=1", "", kInvalidValue,
                    "Invalid value (slots=(1=mq5400_7108),xyz=1) for method Initialize, parameter optionsString."},
        RefusedCase{"SimulatingWithoutSlots", "simulate=true", "", status::kSlotsRequiredWhenSimulating, ""},
        RefusedCase{"SimulatingWithEmptyDriverSetup", "simulate=true,driversetup=", "",
                    status::kSlotsRequiredWhenSimulating, ""},
        RefusedCase{"SimulatingWithoutModuleName", "simulate=true,driversetup=slots=(1)", "",
                    status::kUnknownModuleType, ""},
        RefusedCase{"ResourceWithoutHost", "simulate=false,driversetup=slots=(1)", "GPIB0::5::INSTR",
                    status::kIviUnknownResource, ""},
        RefusedCase{"SecondResourceWithoutHost", "simulate=false,driversetup=slots=(1)",
                    "TCPIP0::a::INSTR,GPIB0::5::INSTR", status::kIviUnknownResource, ""},
        RefusedCase{"SlotBeyondResourceList", "simulate=false,driversetup=slots=(201)", "TCPIP0::a::INSTR",
                    kUnknownValue, "The 201 value in the option string is unknown."}),
    [](const auto& info) { return info.param.label; });

// Initializing with simulate on locks it: setting true again succeeds, while false is refused and
// the value stays true.
TEST(LinkSessionSimulate, LockedWhenInitializedSimulated) {
  LinkSession session;
  ASSERT_EQ(Initialize(session, "simulate=true,driversetup=slots=(1=mq5400_7108)").result, 0);
  EXPECT_EQ(session.SetSimulate(true), status::kSuccess);
  EXPECT_EQ(session.SetSimulate(false), status::kIviSimulationStateFixed);
  EXPECT_TRUE(session.GetSimulate());

  // Resetting the session options lifts the lock, so false is accepted afterwards.
  session.ResetSessionOptions();
  EXPECT_EQ(session.SetSimulate(false), status::kSuccess);
  EXPECT_FALSE(session.GetSimulate());
}

// Options puts the given text after DriverSetup. The Slots list that follows it is read as part of
// DriverSetup, which is why the stored driverSetup ends with it.
class InitializeLogFiles : public ::testing::Test {
 protected:
  std::string Options(const std::string& driverSetup) {
    return "Simulate=True, DriverSetup = " + driverSetup + ", Slots=(1=mq5400_7108)";
  }

  // Declared before session_, so session_ is destroyed first and the folder last.
  TempFolder folder_;
  LinkSession session_;
};

// Both files are created at their paths exactly as written, capitals and blanks kept, even though
// the stored setting is lowered and has its blanks removed.
TEST_F(InitializeLogFiles, PathKeepsItsCapitalsAndBlanks) {
  std::filesystem::create_directory(folder_ / "My Logs");
  const std::filesystem::path path = folder_ / "My Logs" / "Run 1.LOG";
  const std::filesystem::path selfTest = folder_ / "Self Test.Log";
  ASSERT_EQ(Initialize(session_, Options("LogFile = " + path.string() + " , SelfTestLog= " + selfTest.string())).result,
            status::kSuccess);
  EXPECT_TRUE(session_.GetLogWriter().IsOpen());
  EXPECT_TRUE(session_.GetSelfTestLogWriter().IsOpen());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(selfTest));
  // The setting keeps the form the parser reads.
  std::string lowered = path.string() + "," + selfTest.string();
  std::erase(lowered, ' ');
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Splits at the first comma, which only works while the temporary folder's path contains none.
  const std::size_t comma = lowered.find(',');
  EXPECT_EQ(session_.GetSessionOptions().driverSetup, "logfile=" + lowered.substr(0, comma) + ",selftestlog=" +
                                                          lowered.substr(comma + 1) + ",slots=(1=mq5400_7108)");
}

// logmode=a opens the call log for appending and selftestlogmode=w truncates the self-test log.
// The exact contents afterwards also show that Initialize wrote nothing to either file at loglevel
// 3.
TEST_F(InitializeLogFiles, ModesAndLevel) {
  const std::filesystem::path path = folder_ / "call.log";
  const std::filesystem::path selfTest = folder_ / "selftest.log";
  {
    std::ofstream(path) << "old call\n";
    std::ofstream(selfTest) << "old self-test\n";
  }
  ASSERT_EQ(Initialize(session_, Options("logfile=" + path.string() + ",logmode=a,loglevel=3,selftestlog=" +
                                         selfTest.string() + ",selftestlogmode=w"))
                .result,
            status::kSuccess);
  session_.CloseLogs();
  EXPECT_EQ(ReadFile(path), "old call\n");
  EXPECT_EQ(ReadFile(selfTest), "");
}

// An unknown mode letter is refused with its own status and leaves no log open.
TEST_F(InitializeLogFiles, BadModeRefused) {
  const std::filesystem::path path = folder_ / "call.log";
  EXPECT_EQ(Initialize(session_, Options("logfile=" + path.string() + ",logmode=x")).result, status::kInvalidLogMode);
  EXPECT_FALSE(session_.GetLogWriter().IsOpen());
  // A log file inside a folder that does not exist cannot be opened.
  EXPECT_EQ(Initialize(session_, Options("logfile=" + folder_.Path().string() + "/missing/x.log")).result,
            status::kIviCannotOpenFile);
}

// A call that fails after reading its log keys must not leave either writer open, so the same
// paths can be used again.
TEST_F(InitializeLogFiles, FailedCallClosesWhatItOpened) {
  const std::filesystem::path path = folder_ / "call.log";
  const std::filesystem::path selfTest = folder_ / "selftest.log";
  const std::string logs = "logfile=" + path.string() + ",selftestlog=" + selfTest.string();
  // Read as far as the leftover check, which refuses the self-test mode key
  // without its log ("selftestlogmode" does not count as "logmode").
  EXPECT_EQ(Initialize(session_, Options("logfile=" + path.string() + ",selftestlogmode=a")).result, kInvalidValue);
  // The call log named in that failed call is not left open.
  EXPECT_FALSE(session_.GetLogWriter().IsOpen());
  // foo=1 inside DriverSetup fails after both log keys were read, and neither writer stays open.
  EXPECT_EQ(Initialize(session_, Options(logs + ",foo=1")).result, kInvalidValue);
  EXPECT_FALSE(session_.GetLogWriter().IsOpen());
  EXPECT_FALSE(session_.GetSelfTestLogWriter().IsOpen());
  // The same files can be named again.
  EXPECT_EQ(Initialize(session_, Options(logs)).result, status::kSuccess);
  EXPECT_TRUE(session_.GetLogWriter().IsOpen());
}

// A log opened through the writer before Initialize makes a logfile key fail with
// kLogFileAlreadyOpen, and the earlier log is left open.
TEST_F(InitializeLogFiles, LogOpenedEarlierStaysOpen) {
  const std::filesystem::path path = folder_ / "call.log";
  ASSERT_EQ(session_.GetLogWriter().OpenLog(path.string(), "w"), status::kSuccess);
  EXPECT_EQ(Initialize(session_, Options("logfile=" + path.string())).result, status::kLogFileAlreadyOpen);
  EXPECT_TRUE(session_.GetLogWriter().IsOpen());
}

}  // namespace
}  // namespace qarn::test
