// The DriverSetup slot list, the resource names and decimal texts.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "link/session/LinkSession.h"
#include "link/session/OptionText.h"
#include "link/session/ResourceNames.h"
#include "link/session/SlotList.h"
#include "link/text/NumberText.h"

namespace qarn::test {

using namespace link;
namespace {

// Passed as the card type to every ParseSlots call, so every expected record carries 6 as its
// second field.
constexpr std::int32_t kCardType = 6;

// One row of the slot table: the DriverSetup text, the host of each mainframe resource by
// position, whether the session simulates, and the status, records, error argument and leftover
// text the parse must produce.
struct SlotCase {
  std::string label;
  std::string driverSetup;  // as the parser reads it, without its final comma
  std::vector<std::string> hosts;
  bool simulate;
  LinkStatus expected;
  std::vector<ModuleRecord> records;
  std::string errorText;   // first argument text of the recorded error (0x8004704C only)
  // The slots option is consumed up to and including its closing parenthesis, so by default only
  // the comma appended in the test is left.
  std::string rest = ",";  // what is left of the DriverSetup part
};

// gtest calls this to print a failing parameter, so a failure shows the row's label.
void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.label; }

// The only status for which the test checks the recorded error's code and first argument text.
constexpr LinkStatus kBad = status::kIviUnknownOptionValue;

class SlotLists : public ::testing::TestWithParam<SlotCase> {};

// The records start with a stale entry so that every row, failures included, shows ParseSlots
// replaces the vector rather than appending to it.
TEST_P(SlotLists, Parse) {
  const SlotCase& c = GetParam();
  LinkSession session;
  OptionText part(c.driverSetup);
  // Every row leaves out its final comma (see the field comment), so it is added here and the last
  // item is ended by a comma like the others.
  part.Append(',');
  std::vector<ModuleRecord> records{{"stale", 6, 9}};
  EXPECT_EQ(ParseSlots(session, part, c.hosts, kCardType, c.simulate, false, records), c.expected);
  EXPECT_EQ(records, c.records);
  EXPECT_EQ(part.Text(), c.rest);
  // A kBad result must record the error with its argument text. Any other status, including
  // kUnknownModuleType and kSlotsRequiredWhenSimulating, must leave the error queue empty.
  const QARNException& error = session.GetErrorManager().GetCurrentError();
  if (c.expected == kBad) {
    EXPECT_EQ(error.code, kBad);
    EXPECT_EQ(error.arguments[0], c.errorText);
  } else {
    EXPECT_EQ(session.GetErrorManager().GetQueuedErrorCount(), 0u);
  }
}

// Host index n serves slot numbers n*100+1 to n*100+99, so with kTwoHosts slot 102 goes to "b" and
// keeps the number 102.
const std::vector<std::string> kOneHost{"a"};
const std::vector<std::string> kTwoHosts{"a", "b"};

// Rows pin down these rules. A slot that is 0, a multiple of 100 or beyond the hosts fails. A
// range needs low < high within one mainframe. Simulating skips the host lookup but needs a name
// on every slot. A number too large for int reads as INT_MAX. The first '=' splits number from
// name. A missing ')' still parses, and text after ')' stays in the part. The error argument is
// the bad item or the range's first number, the whole range when it is beyond the resources, or
// "slots" for a repeated slot.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotLists,
    ::testing::Values(
        SlotCase{"SlotsRangesAndMainframes",
                 "slots=(1,3-5=mq5400_7104,102)",
                 kTwoHosts,
                 false,
                 0,
                 {{"a", 6, 1},
                  {"a", 6, 3, "mq5400_7104"},
                  {"a", 6, 4, "mq5400_7104"},
                  {"a", 6, 5, "mq5400_7104"},
                  {"b", 6, 102}},
                 ""},
        SlotCase{"SimulatedNamedSlot", "slots=(1=mq5400_7108)", {}, true, 0, {{"", 6, 1, "mq5400_7108"}}, ""},
        SlotCase{"SimulatedMainframeIndexNotLookedUp",
                 "slots=(305=mq5400_7104)",
                 {},
                 true,
                 0,
                 {{"", 6, 305, "mq5400_7104"}},
                 ""},
        SlotCase{"NameAfterFirstEquals", "slots=(2=a=b)", {}, true, 0, {{"", 6, 2, "a=b"}}, ""},
        SlotCase{"NoClosingParenthesis", "slots=(1,2", kOneHost, false, 0, {{"a", 6, 1}, {"a", 6, 2}}, "", ""},
        SlotCase{"TextAfterListStays", "slots=(1),xyz=1", kOneHost, false, 0, {{"a", 6, 1}}, "", ",xyz=1,"},
        SlotCase{"EmptyList", "slots=()", kOneHost, false, 0, {}, ""},
        SlotCase{"MainframeBoundary", "slots=(100)", kOneHost, false, kBad, {}, "100"},
        SlotCase{"SlotZero", "slots=(0)", kOneHost, false, kBad, {}, "0"},
        SlotCase{"NotANumber", "slots=(x)", kOneHost, false, kBad, {}, "x"},
        SlotCase{"EmptyItem", "slots=(1,,2)", kOneHost, false, kBad, {}, ""},
        SlotCase{"DescendingRange", "slots=(5-3)", kOneHost, false, kBad, {}, "5"},
        SlotCase{"EqualRange", "slots=(5-5)", kOneHost, false, kBad, {}, "5"},
        SlotCase{"RangeAcrossMainframes", "slots=(99-101)", kTwoHosts, false, kBad, {}, "99"},
        SlotCase{"RangeFromBoundary", "slots=(100-105)", kTwoHosts, false, kBad, {}, "100"},
        SlotCase{"MainframeBeyondResources", "slots=(201)", kOneHost, false, kBad, {}, "201"},
        SlotCase{"RangeBeyondResources", "slots=(101-103=mq5400_7104)", kOneHost, false, kBad, {}, "101-103"},
        SlotCase{"SlotTwice", "slots=(1,1)", kOneHost, false, kBad, {}, "slots"},
        SlotCase{"SlotTwiceThroughRange", "slots=(2,1-3)", kOneHost, false, kBad, {}, "slots"},
        SlotCase{"SimulatedWithoutName", "slots=(1)", {}, true, status::kUnknownModuleType, {}, ""},
        SlotCase{"SimulatedOneWithoutName", "slots=(1=mq5400_7108,2)", {}, true, status::kUnknownModuleType, {}, ""},
        SlotCase{"HugeNumberReadsAsLargestInt",
                 "slots=(99999999999=mq5400_7108)",
                 {},
                 true,
                 0,
                 {{"", 6, INT_MAX, "mq5400_7108"}},
                 ""},
        SlotCase{"RangeUpToLargestInt",
                 "slots=(2147483646-99999999999=x)",
                 {},
                 true,
                 0,
                 {{"", 6, INT_MAX - 1, "x"}, {"", 6, INT_MAX, "x"}},
                 ""},
        SlotCase{
            "SimulatedWithoutList", "logfile=x", {}, true, status::kSlotsRequiredWhenSimulating, {}, "", "logfile=x,"}),
    [](const auto& info) { return info.param.label; });

// With the sixth argument true and no slots option, a simulating parse yields slot 1 on an empty
// host, and listed slots need no name.
TEST(SlotListDefault, DefaultSlotWhenAllowed) {
  LinkSession session;
  OptionText part(",");
  std::vector<ModuleRecord> records;
  EXPECT_EQ(ParseSlots(session, part, {}, kCardType, true, true, records), status::kSuccess);
  EXPECT_EQ(records, (std::vector<ModuleRecord>{{"", 6, 1}}));
  // Unnamed listed slots are then accepted as well.
  OptionText listed("slots=(4),");
  // The same records vector is reused; the second parse replaces its contents, leaving only slot
  // 4.
  EXPECT_EQ(ParseSlots(session, listed, {}, kCardType, true, true, records), status::kSuccess);
  EXPECT_EQ(records, (std::vector<ModuleRecord>{{"", 6, 4}}));
}

// Without simulation and without hosts there is nothing to connect to. The status is
// kUnableToConnect, with "No slots to connect to" filled into its template.
TEST(SlotListScan, NoHostsFindsNoSlots) {
  LinkSession session;
  OptionText part(",");
  std::vector<ModuleRecord> records;
  EXPECT_EQ(ParseSlots(session, part, {}, kCardType, false, false, records), status::kUnableToConnect);
  EXPECT_EQ(session.GetErrorManager().GetCurrentError().message,
            "Driver error code 0xffff400b : Unable to connect to the specified instrument.  Error 'No slots to "
            "connect to'");
}

// One resource string, a comma-separated list, and the host expected for each item in order.
struct ResourceCase {
  std::string label;
  std::string resource;
  std::vector<std::string> hosts;
};

void PrintTo(const ResourceCase& c, std::ostream* out) { *out << c.label; }

class ResourceNames : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceNames, Hosts) { EXPECT_EQ(ParseResourceNames(GetParam().resource), GetParam().hosts); }

// Each item gives the text between the first "::" after an upper-case "TCPIP" prefix and the next
// "::", with blanks removed. An item that does not match, including an empty one, gives "" in its
// place. Empty input gives no hosts, and a trailing comma adds no item.
INSTANTIATE_TEST_SUITE_P(Table, ResourceNames,
                         ::testing::Values(ResourceCase{"TwoMainframes",
                                                        "TCPIP0::10.0.0.5::inst0::INSTR, TCPIP::mf2::INSTR",
                                                        {"10.0.0.5", "mf2"}},
                                           ResourceCase{"NotTcpip", "GPIB0::5::INSTR", {""}},
                                           ResourceCase{"Empty", "", {}},
                                           ResourceCase{"TrailingComma", "TCPIP0::host::INSTR,", {"host"}},
                                           ResourceCase{"EmptyItemKeepsItsPlace", ",TCPIP0::host::INSTR", {"", "host"}},
                                           ResourceCase{"LowerCaseNotMatched", "tcpip0::host::instr", {""}},
                                           ResourceCase{"BlanksRemoved", " TCPIP0 :: my host :: INSTR ", {"myhost"}},
                                           ResourceCase{"OneSeparator", "TCPIP0::host", {""}},
                                           ResourceCase{"NoHostBetween", "TCPIP0::::INSTR", {""}},
                                           ResourceCase{"ThreeColons", "TCPIP0:::INSTR::", {":INSTR"}},
                                           ResourceCase{"HostWithPort", "TCPIP0::a.b::7117::SOCKET::INSTR", {"a.b"}}),
                         [](const auto& info) { return info.param.label; });

TEST(NumberText, IntToString) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(107), "107");
  EXPECT_EQ(IntToString(-12), "-12");
  // INT_MIN is the one int whose magnitude does not fit in an int.
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace qarn::test
