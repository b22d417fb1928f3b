// Status tables, template lookup and the finished message.
// A sample of each family, not the whole table.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/status/LinkStatus.h"
#include "link/status/StatusText.h"

namespace qarn::test {

using namespace link;
namespace {

// Turns a raw 32-bit code from the tables into the LinkStatus type the formatting functions take.
constexpr LinkStatus S(std::uint32_t code) { return static_cast<LinkStatus>(code); }

// One message case: a code, up to five argument texts (unset ones are empty), and the finished
// message.
struct MessageCase {
  std::uint32_t code;
  std::array<std::string_view, 5> args;
  std::string_view expected;
};

// Codes with a row in the IVI table produce their filled template alone. Every other code gets
// "Driver error code ", its lower-case hex and " : " before the filled template, or before
// "(undefined error)" when no table has a row. For example, 0x80044002 is itself an IVI row whose
// template is "Driver error code %s : %s", so "first" and "second" fill it and "third" is dropped.
const MessageCase kMessageCases[] = {
    // IVI codes: the IVI template with the arguments.
    {0x00000000, {}, "Success."},
    {0x80047061, {}, "The driver is already initialized."},
    {0x80047012, {}, "Attribute not supported."},
    {0x80047001, {}, "Instrument error detected.  Use ErrorQuery() to determine the error(s)."},
    {0x80047010, {"abc", "M", "P"}, "Invalid value (abc) for method M, parameter P."},
    {0x80047010, {}, "Invalid value () for method , parameter ."},
    {0x80047058,
     {"ImpInherent::get_Initialized", "val"},
     "Null pointer passed for method ImpInherent::get_Initialized, parameter val."},
    {0x80047013,
     {"3", "Polarity", "Configure"},
     "Does not support this class-compliant feature:  (enumeration) value 3 passed as the value "
     "for parameter Polarity in method Configure."},
    {0x8004704C, {"=maybe"}, "The =maybe value in the option string is unknown."},
    {0x80047064, {"1-9", "Channel"}, "The range 1-9 is not valid for the repeated capability Channel."},
    {0x80044002, {"first", "second", "third"}, "Driver error code first : second"},
    {0x00047069, {}, "Firmware revision query is not supported by this instrument."},
    {0x8004701D, {}, "A connection to the instrument has not been established."},
    // Link library codes: "Driver error code 0x... : " and the filled template.
    {0xFFFF400B,
     {"Remote connection was refused."},
     "Driver error code 0xffff400b : Unable to connect to the specified instrument.  "
     "Error 'Remote connection was refused.'"},
    {0xFFFF401E, {}, "Driver error code 0xffff401e : IO error: ."},
    {0xFFFF401F, {"read"}, "Driver error code 0xffff401f : IO timeout error: read."},
    {0xFFFF4015, {"x", "y", "z", "u", "v"}, "Driver error code 0xffff4015 : Device configuration file malformed. x"},
    {0xFFFF4005,
     {"ignored"},
     "Driver error code 0xffff4005 : Unknown module type.  Must specify module name when simulating."},
    {0xFFFF400A,
     {},
     "Driver error code 0xffff400a : Invalid log file access mode.  Valid modes are 'w' for write, or "
     "'a' for append."},
    {0xFFFF4028,
     {},
     "Driver error code 0xffff4028 : Driver error queue reached maximum size. Some errors after this "
     "point may have gone unrecorded."},
    {0xFFFF401A, {}, "Driver error code 0xffff401a : Internal error - retrieved configuration map inconsistent"},
    {0x7FFF4001, {}, "Driver error code 0x7fff4001 : IO layer error on close."},
    {0x7FFF4002,
     {},
     "Driver error code 0x7fff4002 : The requested data is ready, but is too large for a single call to "
     "return. A partial data return has been performed."},
    // RPC layer.
    {0xBAAD001A, {}, "Driver error code 0xbaad001a : Network timeout."},
    {0xBAAD0001, {}, "Driver error code 0xbaad0001 : Stack function not yet implemented."},
    {0xBAAD002D, {}, "Driver error code 0xbaad002d : Network permission denied."},
    {0xBAADF00D, {}, "Driver error code 0xbaadf00d : Operation is not supported on this resource."},
    // Mainframe controller firmware.
    {0x80008003, {}, "Driver error code 0x80008003 : Invalid arguments."},
    {0x80008012, {}, "Driver error code 0x80008012 : Internal block I/O timeout."},
    {0x80008014, {}, "Driver error code 0x80008014 : Not ready."},
    // Function generator implementation and card firmware.
    {0x80064001,
     {},
     "Driver error code 0x80064001 : The number of the handles array does not match the number of loop "
     "count array"},
    {0x80068003, {}, "Driver error code 0x80068003 : Invalid value."},
    {0x8006800D, {}, "Driver error code 0x8006800d : Could not allocate necessary memory."},
    {0x8006801F, {}, "Driver error code 0x8006801f : Repeat count is out of range."},
    // No row anywhere.
    {0xFFFF402A, {}, "Driver error code 0xffff402a : (undefined error)"},
    {0xFFFF4020, {"a"}, "Driver error code 0xffff4020 : (undefined error)"},
    {0x00010001, {}, "Driver error code 0x10001 : (undefined error)"},
    {0x80058001, {}, "Driver error code 0x80058001 : (undefined error)"},  // another module type
    {0x80068020, {}, "Driver error code 0x80068020 : (undefined error)"},
    {0xFFFFFFFF, {}, "Driver error code 0xffffffff : (undefined error)"},
    {0x00000001, {}, "Driver error code 0x1 : (undefined error)"},
};

TEST(FormatStatusMessage, SampleOfEveryFamily) {
  for (const MessageCase& c : kMessageCases) {
    // Names the code of the failing row, since the loop shares one test.
    SCOPED_TRACE(PrintStatusCode(c.code));
    EXPECT_EQ(FormatStatusMessage(S(c.code), c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]), c.expected);
  }
}

TEST(FormatStatusMessage, DefaultArgumentsAreEmpty) {
  EXPECT_EQ(FormatStatusMessage(status::kIoError), "Driver error code 0xffff401e : IO error: .");
  EXPECT_EQ(FormatStatusMessage(status::kSuccess), "Success.");
}

// Arguments are copied in as text and never read as format directives, so "%s%n" and "100%" appear
// unchanged.
TEST(FormatStatusMessage, ArgumentTextsAreInsertedLiterally) {
  EXPECT_EQ(FormatStatusMessage(status::kIviInvalidValue, "%s%n", "%d%x", "100%"),
            "Invalid value (%s%n) for method %d%x, parameter 100%.");
  EXPECT_EQ(FormatStatusMessage(status::kUnableToConnect, "%s %s %s %s %s %s %n"),
            "Driver error code 0xffff400b : Unable to connect to the specified instrument.  "
            "Error '%s %s %s %s %s %s %n'");
}

// The result is exactly the template filled with an empty argument plus the 100000 characters, so
// nothing is cut.
TEST(FormatStatusMessage, HasNoLengthLimit) {
  const std::string big(100000, 'x');
  const std::string message = FormatStatusMessage(status::kUnableToConnect, big);
  EXPECT_EQ(message.size(), std::string_view("Driver error code 0xffff400b : Unable to connect to the specified "
                                             "instrument.  Error ''")
                                    .size() +
                                big.size());
}

// The lookup tries the common table, then the IVI table, then falls back to "(undefined error)".
// It returns the template unfilled, with its %s places intact.
TEST(GetStatusText, CommonFirstThenIviThenUndefined) {
  EXPECT_STREQ(GetStatusText(0x80047012), "Attribute not supported.");
  EXPECT_STREQ(GetStatusText(0xFFFF402A), "(undefined error)");
  EXPECT_STREQ(GetStatusText(0xBAAD001A), "Network timeout.");
  EXPECT_STREQ(GetStatusText(0xFFFF400B), "Unable to connect to the specified instrument.  Error '%s'");
  EXPECT_STREQ(GetStatusText(0x80068003), "Invalid value.");
  EXPECT_STREQ(GetStatusText(0), "Success.");
  EXPECT_STREQ(GetStatusText(0x80044002), "Driver error code %s : %s");
  EXPECT_STREQ(GetStatusText(0xFFFFFFFF), "(undefined error)");
  EXPECT_STREQ(GetStatusText(0x00047065), "ID Query is not supported by this instrument.");
}

// Only the IVI table is searched, so common-table codes such as 0xBAAD001A come back undefined.
TEST(GetIviStatusText, IviTableOnly) {
  EXPECT_STREQ(GetIviStatusText(0x80047010), "Invalid value (%s) for method %s, parameter %s.");
  EXPECT_STREQ(GetIviStatusText(0x80047020), "Unknown channel name.");
  EXPECT_STREQ(GetIviStatusText(0xBAAD001A), "(undefined error)");
  EXPECT_STREQ(GetIviStatusText(0x80068004), "(undefined error)");
  EXPECT_STREQ(GetIviStatusText(0xFFFFFFFF), "(undefined error)");
}

// True only for codes that have a real row in the IVI table. A code next to a row, such as
// 0x80047021, does not count.
TEST(IsIviStatus, RowsOfTheIviTableOnly) {
  EXPECT_TRUE(IsIviStatus(0));
  EXPECT_TRUE(IsIviStatus(0x80044002));
  EXPECT_TRUE(IsIviStatus(0x80047067));
  EXPECT_TRUE(IsIviStatus(0x00047065));
  EXPECT_TRUE(IsIviStatus(0x00047069));
  EXPECT_FALSE(IsIviStatus(0xFFFFFFFF));  // the default row does not count
  EXPECT_FALSE(IsIviStatus(0xBAAD001A));
  EXPECT_FALSE(IsIviStatus(0x80047021));
  EXPECT_FALSE(IsIviStatus(0x0004706A));
}

// Hex digits are not padded, so 0 prints as "0x0" and 0x10001 as "0x10001".
TEST(PrintStatusCode, LowerCaseHexWithoutLeadingZeros) {
  EXPECT_EQ(PrintStatusCode(0), "0x0");
  EXPECT_EQ(PrintStatusCode(0x10001), "0x10001");
  EXPECT_EQ(PrintStatusCode(0xBAAD001A), "0xbaad001a");
  EXPECT_EQ(PrintStatusCode(0xFFFFFFFF), "0xffffffff");
}

// Each %s takes the next text in order, and a %s with no text left becomes empty. Texts beyond the
// last %s are dropped, and a '%' not followed by 's' is copied as it stands.
TEST(FillStatusTemplate, PlacesAndTextsNeedNotMatch) {
  const std::array<std::string_view, 2> two{"A", "B"};
  EXPECT_EQ(FillStatusTemplate("x %s y %s z %s", two), "x A y B z ");
  EXPECT_EQ(FillStatusTemplate("only %s", two), "only A");
  EXPECT_EQ(FillStatusTemplate("none", two), "none");
  EXPECT_EQ(FillStatusTemplate("", two), "");
  EXPECT_EQ(FillStatusTemplate("%s%s", two), "AB");
  EXPECT_EQ(FillStatusTemplate("100% %d %", two), "100% %d %");
}

// The shape of the data, not its rows.
void CheckTableShape(std::span<const StatusTextEntry> table, std::size_t rows) {
  // Each table holds its real rows plus one closing sentinel row with code 0xFFFFFFFF and
  // "(undefined error)".
  ASSERT_EQ(table.size(), rows + 1);
  EXPECT_EQ(table.back().code, 0xFFFFFFFFu);
  EXPECT_STREQ(table.back().text, "(undefined error)");
  // The set catches a code that appears in two rows of the same table.
  std::set<std::uint32_t> codes;
  for (const StatusTextEntry& row : table) {
    SCOPED_TRACE(PrintStatusCode(row.code));
    EXPECT_TRUE(codes.insert(row.code).second) << "code twice";
    ASSERT_NE(row.text, nullptr);
    const std::string_view text(row.text);
    EXPECT_FALSE(text.empty());
    // Every '%' must start "%s", the only directive FillStatusTemplate fills. A '%' at the end of
    // a text also fails, since its substring is just "%".
    for (std::size_t p = text.find('%'); p != std::string_view::npos; p = text.find('%', p + 1)) {
      EXPECT_EQ(text.substr(p, 2), "%s") << "a directive other than %s";
    }
  }
}

// Counts of real rows; the sentinel is added by CheckTableShape.
TEST(StatusTables, Shape) {
  CheckTableShape(CommonStatusTable, 139);
  CheckTableShape(IviStatusTable, 42);
}

TEST(StatusTables, CommonTableHoldsOnlyItsFamilies) {
  auto in = [](std::uint32_t c, std::uint32_t lo, std::uint32_t hi) { return c >= lo && c <= hi; };
  // first(size - 1) leaves out the sentinel, whose code lies in none of the ranges.
  for (const StatusTextEntry& row : CommonStatusTable.first(CommonStatusTable.size() - 1)) {
    const std::uint32_t c = row.code;
    EXPECT_TRUE(in(c, 0xFFFF4001, 0xFFFF4029) || in(c, 0x7FFF4001, 0x7FFF4002) || in(c, 0xBAAD0001, 0xBAAD002D) ||
                c == 0xBAADF00D || in(c, 0x80008001, 0x80008014) || in(c, 0x80064001, 0x80064003) ||
                in(c, 0x80068001, 0x8006801F))
        << PrintStatusCode(c);
  }
}

// The last real row sits at size - 2, because the sentinel is always last.
TEST(StatusTables, FirstAndLastRowsInTableOrder) {
  EXPECT_EQ(CommonStatusTable[0].code, 0xFFFF401Eu);
  EXPECT_EQ(CommonStatusTable[CommonStatusTable.size() - 2].code, 0x8006801Fu);
  EXPECT_EQ(IviStatusTable[0].code, 0u);
  EXPECT_EQ(IviStatusTable[IviStatusTable.size() - 2].code, 0x00047069u);
}

// Every code that raising code names has a row of its own.
TEST(StatusTables, NamedCodesHaveTemplates) {
  // Codes that raising code uses, checked through GetStatusText so that a row in either table
  // counts.
  const LinkStatus named[] = {status::kCannotReadWriteOnly,
                              status::kLogFileAlreadyOpen,
                              status::kOneSlotOnly,
                              status::kWarnPartialData,
                              status::kRpcPermissionDenied,
                              status::kNotSupportedOnResource,
                              status::kSequenceArraysDiffer,
                              status::kCardInvalidWhileGenerating,
                              status::kControllerResourceBusy,
                              status::kIviWarnRevisionQueryNotSupported,
                              status::kIviSimulationStateFixed};
  for (LinkStatus code : named) {
    EXPECT_STRNE(GetStatusText(static_cast<std::uint32_t>(code)), "(undefined error)")
        << PrintStatusCode(static_cast<std::uint32_t>(code));
  }
}

}  // namespace
}  // namespace qarn::test
