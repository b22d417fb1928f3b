// The DriverSetup text that reaches the implementation: the framework's own
// pairs cut out, everything else as written, and accepted by the link
// library's parser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/options/ForwardedDriverSetup.h"
#include "link/connections/ModuleRecord.h"
#include "link/session/LinkSession.h"

namespace qarn::test {

using namespace framework;
namespace {

// One row of the table: the label names the generated test, and forwarded is the exact text
// expected back from driverSetup, with its blanks and commas.
struct ForwardCase {
  std::string label;
  std::string driverSetup;
  std::string forwarded;
};

// Lets gtest print a case by its label when a check fails.
void PrintTo(const ForwardCase& c, std::ostream* out) { *out << c.label; }

class ForwardedText : public ::testing::TestWithParam<ForwardCase> {};

// Only whole framework names are cut, in any letter case and with the blanks around the pair,
// while the commas between pairs stay. Eight framework pairs give seven commas, and "Trace Name",
// "TraceX", a key without a value and "NumPhases:3" pass through unchanged.
TEST_P(ForwardedText, CutsOnlyTheFrameworkPairs) {
  EXPECT_EQ(GetForwardedDriverSetup(GetParam().driverSetup), GetParam().forwarded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ForwardedText,
    ::testing::Values(ForwardCase{"Empty", "", ""},
                      ForwardCase{"ModelAndTraceAroundSlots", "Model=mq5400-7104, Slots=(1=mq5400_7108), Trace=true",
                                  ", Slots=(1=mq5400_7108),"},
                      ForwardCase{"AnyLetterCaseAndBlanks", " TRACESIZEMAX = 5 ,slots=(2)", ",slots=(2)"},
                      ForwardCase{"AllEightKeys",
                                  "Model=a,Trace=0,TraceName=n,TraceSizeMax=1,TraceArray=1,TraceArraySizeMax=2,"
                                  "TraceSaveInterval=3,TraceTransform=t",
                                  ",,,,,,,"},
                      ForwardCase{"BlankInsideNameIsAnotherName", "Trace Name=x", "Trace Name=x"},
                      ForwardCase{"LongerNameIsAnotherName", "TraceX=1, Foo=1", "TraceX=1, Foo=1"},
                      ForwardCase{"KeyWithoutValueStays", "Trace=, Model", "Trace=, Model"},
                      ForwardCase{"NumPhasesKeepsItsColon", "NumPhases:3, Model=x", "NumPhases:3,"},
                      ForwardCase{"LinkKeysStay", "logfile=/tmp/a.log, logmode=a", "logfile=/tmp/a.log, logmode=a"}),
    [](const auto& info) { return info.param.label; });

// Only the DriverSetup part differs between callers, so the returned status shows whether the link
// library's parser accepts the forwarded text; 6, the empty string and false are passed as they
// stand.
link::LinkStatus InitializeLink(const std::string& driverSetup) {
  link::LinkSession session;
  std::vector<link::ModuleRecord> records;
  const std::string optionText =
      "Simulate=True,QueryInstrStatus=False, DriverSetup = " + GetForwardedDriverSetup(driverSetup);
  return session.InitializeLinkSession(6, "", optionText, records, false);
}

TEST(ForwardedDriverSetup, FrameworkKeysNoLongerFailTheLinkSession) {
  EXPECT_EQ(InitializeLink("Model=mq5400-7104, Slots=(1=mq5400_7108), Trace=true"), 0);
}

TEST(ForwardedDriverSetup, UnknownKeysStillFailTheLinkSession) {
  // Foo is not a framework key, so it is forwarded and the link parser still rejects it with this
  // code.
  EXPECT_EQ(static_cast<std::uint32_t>(InitializeLink("Model=mq5400-7104, Slots=(1=mq5400_7108), Foo=1")), 0x80047010u);
}

}  // namespace
}  // namespace qarn::test
