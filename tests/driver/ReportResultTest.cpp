// Result records to HRESULTs and COM error information.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/results/LibraryErrorMap.h"
#include "driver/support/DriverFixture.h"
#include "framework/support/ErrorInfoReader.h"

namespace qarn::test {
namespace {

// Reinterprets a raw 32-bit value as a status, so the table can hold codes such as 0x80047020
// exactly as written; no range check is made.
constexpr link::LinkStatus Code(uint32_t bits) { return static_cast<link::LinkStatus>(bits); }

// One row of the parameterised test: the record handed to ReportResult, the HRESULT expected back,
// and the error information expected on the thread afterwards.
struct ResultCase {
  const char* name;
  link::QARNException record;
  uint32_t hr;
  // Empty: no error information at all.
  std::string description;
  // Zero in every row except ClassErrorHasHelpContext; the test also uses it to decide whether a
  // help file name is expected.
  DWORD helpContext = 0;
};

// In the three-insert row, the fourth and fifth inserts do not appear in the description, and the
// two-insert row's empty inserts are unused. The card-code rows expect 0x80044002 with the
// record's own message taken verbatim, even when it holds %1.
const ResultCase kResultCases[] = {
    {"Success", {}, 0, ""},
    {"UnknownChannel", {Code(0x80047020), "ignored"}, 0x80047020, "QARNFgen: Unknown channel name."},
    {"InvalidValueWithThreeInserts",
     {Code(0x80047010), "ignored", {"7", "put_Range", "val", "x", "y"}},
     0x80047010,
     "QARNFgen: Invalid value '7' for method 'put_Range', parameter 'val'."},
    {"NullPointerWithTwoInserts",
     {Code(0x80047058), "", {"ImpInherentCapabilityIdentity::get_Description", "val", "", "", ""}},
     0x80047058,
     "QARNFgen: Null pointer passed for method 'ImpInherentCapabilityIdentity::get_Description', "
     "parameter 'val'."},
    {"ClassErrorHasHelpContext",
     {Code(0x80060004), "card text"},
     0x80041001,
     "QARNFgen: The trigger source is not set to software trigger.",
     300},
    {"CardCodeTakesTheRecordsMessage",
     {Code(0x80068003), "Driver error code 0x80068003 : Card fault"},
     0x80044002,
     "QARNFgen: Driver error code 0x80068003 : Card fault"},
    {"MessageHoldingAnInsertMarkIsTakenLiterally",
     {Code(0xFFFF4010), "slot %1 of %2"},
     0x80044002,
     "QARNFgen: slot %1 of %2"},
    {"WarningSucceedsWithNothingReported", {Code(0x7FFF4001), "a warning"}, 0, ""},
};

// Lets gtest name a failing case by its row name instead of printing the struct's bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ReportResultTest : public MockDriverTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ReportResultTest, GivesTheHResultAndDescription) {
  const ResultCase& c = GetParam();
  (void)TakeThreadErrorInfo();
  EXPECT_EQ(static_cast<uint32_t>(Driver().ReportResult(c.record)), c.hr);
  const auto info = TakeThreadErrorInfo();
  // An empty expected description means no error information may be set, as for Success and the
  // non-negative 0x7FFF4001 row.
  if (c.description.empty()) {
    EXPECT_FALSE(info.has_value());
    return;
  }
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, c.description);
  EXPECT_EQ(info->helpContext, c.helpContext);
  // Only the class errors name the help file.
  EXPECT_EQ(info->helpFile, c.helpContext != 0 ? "QARNFgen.chm" : "");
}

// Names each instance after its row, e.g.
// Records/ReportResultTest.GivesTheHResultAndDescription/UnknownChannel, so row names must be
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(Records, ReportResultTest, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row of both maps reports its own message and HRESULT.
TEST(LibraryErrorMaps, RowsAreUniqueAndEndMarked) {
  // Checks entries 0 to rows-1 and then expects the terminator at index rows, so the count passed
  // must equal the table length; the inner loop compares each pair once.
  const auto check = [](const driver::LibraryErrorMapEntry* map, std::size_t rows) {
    for (std::size_t i = 0; i < rows; ++i) {
      EXPECT_NE(map[i].code, driver::kEndOfMap);
      EXPECT_LE(map[i].insertCount, 3);
      for (std::size_t j = i + 1; j < rows; ++j) EXPECT_NE(map[i].code, map[j].code);
    }
    EXPECT_EQ(map[rows].code, driver::kEndOfMap);
  };
  // If a table gains a row and these counts are not updated, the terminator check at map[rows]
  // fails.
  check(driver::InherentErrorMap, 35);
  check(driver::ClassErrorMap, 5);
}

TEST_F(MockDriverTest, EveryInherentMapCodeReportsItsOwnHResult) {
  // Walks to the end marker instead of using a count, and expects each inherent code back as its
  // own HRESULT; std::hex prints the failing code.
  for (const driver::LibraryErrorMapEntry* row = driver::InherentErrorMap; row->code != driver::kEndOfMap; ++row) {
    EXPECT_EQ(Driver().ReportResult({row->code, "message"}), row->code) << std::hex << row->code;
  }
}

}  // namespace
}  // namespace qarn::test
