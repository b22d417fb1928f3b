// Every message of the table reported with the inserts "A", "B", "C": text,
// HRESULT and help fields as the COM caller sees them.

#include <gtest/gtest.h>

#include <string>

#include "compat/base/HResults.h"
#include "framework/errors/MessageTable.h"
#include "framework/support/ErrorInfoReader.h"
#include "framework/support/TestDriver.h"

namespace qarn::test {
namespace {

using framework::MessageId;

// One row per message id: the id, the expected HRESULT as an unsigned value, the text with inserts
// A, B and C filled in, and whether the help file and context are set.
struct MessageCase {
  MessageId id;
  uint32_t hr;
  const char* description;
  bool help;
};

// Ids 42 to 44 are absent, and these gaps are the ids checked as missing below. Id 1 returns
// 0x80020009, the same code as an id with no message. Ids 37 to 41 return success codes with the
// high bit clear. Only ids 51 to 55 carry help. Id 50's whole body is its first insert.
const MessageCase kMessages[] = {
    {1, 0x80020009, "QARNFgen: Success.", false},
    {2, 0x80047000, "QARNFgen: Unrecoverable failure.", false},
    {3, 0x80047001, "QARNFgen: Instrument error detected.  Use ErrorQuery() to determine error(s).", false},
    {4, 0x80047002, "QARNFgen: Cannot open file.", false},
    {5, 0x80047003, "QARNFgen: Error reading file.", false},
    {6, 0x80047004, "QARNFgen: Error writing file.", false},
    {7, 0x8004700B, "QARNFgen: The path name is invalid.", false},
    {8, 0x80047010, "QARNFgen: Invalid value 'A' for method 'B', parameter 'C'.", false},
    {9, 0x80047011, "QARNFgen: Does not support this class-compliant feature: method 'A'.", false},
    {10, 0x80047012, "QARNFgen: Does not support this class-compliant feature: property 'A'.", false},
    {11, 0x80047013,
     "QARNFgen: Does not support this class-compliant feature: Enumeration value 'A' passed as the "
     "value for parameter 'B' in method 'C'.",
     false},
    {12, 0x8004701D, "QARNFgen: A connection to the instrument has not been established.", false},
    {13, 0x80047020, "QARNFgen: Unknown channel name.", false},
    {14, 0x80047023, "QARNFgen: Too many files are opened.", false},
    {15, 0x80047044, "QARNFgen: A channel name is required.", false},
    {16, 0x80047049, "QARNFgen: The option string is missing an option name.", false},
    {17, 0x8004704A, "QARNFgen: The option string is missing an option value.", false},
    {18, 0x8004704B, "QARNFgen: The 'A' name in the option string is unknown.", false},
    {19, 0x8004704C, "QARNFgen: The 'A' value in the option string is unknown.", false},
    {20, 0x80047056, "QARNFgen: Could not allocate necessary memory.", false},
    {21, 0x80047057, "QARNFgen: Operation in progress.", false},
    {22, 0x80047058, "QARNFgen: Null pointer passed for method 'A', parameter 'B'.", false},
    {23, 0x80047059, "QARNFgen: Unexpected response from the instrument.", false},
    {24, 0x8004705B, "QARNFgen: File not found.", false},
    {25, 0x8004705C, "QARNFgen: Invalid file format.", false},
    {26, 0x8004705D, "QARNFgen: The instrument status is not available.", false},
    {27, 0x8004705E, "QARNFgen: Instrument ID query failed.", false},
    {28, 0x8004705F, "QARNFgen: Instrument reset failed.", false},
    {29, 0x80047060, "QARNFgen: Unknown resource.", false},
    {30, 0x80047061, "QARNFgen: The driver is already initialized.", false},
    {31, 0x80047062, "QARNFgen: The simulation state cannot be changed.", false},
    {32, 0x80047063, "QARNFgen: The number of levels in the selector is not valid for the 'A' repeated capability.",
     false},
    {33, 0x80047064, "QARNFgen: The range 'A' is not valid for the repeated capability 'B'.", false},
    {34, 0x80047065, "QARNFgen: Unknown name in selector.", false},
    {35, 0x80047066, "QARNFgen: The repeated capability selector is badly-formed.", false},
    {36, 0x80047067, "QARNFgen: Unknown physical repeated capability selector.", false},
    {37, 0x00047065, "QARNFgen: ID Query is not supported by this instrument.", false},
    {38, 0x00047066, "QARNFgen: Reset is not supported by this instrument.", false},
    {39, 0x00047067, "QARNFgen: Self test is not supported by this instrument.", false},
    {40, 0x00047068, "QARNFgen: Error query is not supported by this instrument.", false},
    {41, 0x00047069, "QARNFgen: Firmware revision query is not supported by this instrument.", false},
    {45, 0x80044214, "QARNFgen: IO error: A.", false},
    {46, 0x80044215, "QARNFgen: IO timeout error: A.", false},
    {47, 0x80044216, "QARNFgen: Instrument model does not support this feature: A.", false},
    {48, 0x80044218, "QARNFgen: Error in call to wrapped driver: ViStatus = A.", false},
    {49, 0x80044001,
     "QARNFgen: The Fgens configuration for A has the value B - there is no class compliant "
     "representation for it.",
     false},
    {50, 0x80044002, "QARNFgen: A", false},
    {51, 0x80041001, "QARNFgen: The trigger source is not set to software trigger.", true},
    {52, 0x80042004, "QARNFgen: No Waveforms Available", true},
    {53, 0x80042008, "QARNFgen: Waveform In Use", true},
    {54, 0x80042009, "QARNFgen: No Sequences Available", true},
    {55, 0x8004200D, "QARNFgen: Sequence In Use", true},
};

class MessageTableTest : public ::testing::TestWithParam<MessageCase> {};

// Every case reports with three inserts, so messages with fewer placeholders must ignore the extra
// ones.
TEST_P(MessageTableTest, ReportsTextHResultAndHelp) {
  const MessageCase& message = GetParam();
  TestDriverPtr driver = CreateTestDriver();
  ASSERT_TRUE(driver);
  const HRESULT hr = driver->ReportError(message.id, "A", "B", "C");
  // The HRESULT is cast to uint32_t so it compares with the row's unsigned field without a sign
  // mismatch.
  EXPECT_EQ(static_cast<uint32_t>(hr), message.hr);
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, message.description);
  // When a message has no help, the file must be empty and the context zero.
  EXPECT_EQ(info->helpFile, message.help ? "QARNFgen.chm" : "");
  EXPECT_EQ(info->helpContext, message.help ? 300u : 0u);
}

// Each case is named after its id, for example Id8.
INSTANTIATE_TEST_SUITE_P(AllMessages, MessageTableTest, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

// This checks the id-to-HRESULT mapping directly and covers ids the ReportError test skips, such
// as 43 and 1000. Each of them maps to E_UNEXPECTED with help context 0.
TEST(MessageHResultTable, IdsOutsideTheTableMapToUnexpected) {
  for (const MessageId id : {0u, 42u, 43u, 44u, 56u, 1000u}) {
    const auto mapping = framework::MessageHResultTable(id);
    EXPECT_EQ(mapping.hr, E_UNEXPECTED) << id;
    EXPECT_EQ(mapping.helpContext, 0u) << id;
  }
  // The table's size must equal the number of rows here, so a message added to the table without a
  // matching row fails this check.
  EXPECT_EQ(framework::DriverMessageTable().size(), std::size(kMessages));
}

}  // namespace
}  // namespace qarn::test
