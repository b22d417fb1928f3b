// The store file format: the sample, names with blanks, and the lines that
// refuse a file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compat/ivicfg/ConfigFile.h"

namespace qarn::test {

using namespace compat::ivicfg;
namespace {

// Reads the whole sample store named by QARN_SAMPLE_STORE in binary mode, so its line ends reach
// the parser unchanged. If the file cannot be opened the text is empty, and the parser refuses
// that for lack of a header.
std::string SampleText() {
  std::ifstream in(QARN_SAMPLE_STORE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Checks chosen values of the sample, then formats the model and parses it again. The second model
// must equal the first, so the formatter has to write every field, blanks around ' Model '
// included, in a form the parser reads back.
TEST(ConfigFile, SampleReadsAndFormatsBackToTheSameModel) {
  const ParsedStore parsed = ParseConfigStore(SampleText());
  ASSERT_TRUE(parsed.model) << parsed.line << ": " << parsed.reason;
  const StoreModel& model = *parsed.model;
  ASSERT_EQ(model.sessions.size(), 1u);
  const DriverSession& session = model.sessions[0];
  EXPECT_EQ(session.name, "QarnFgen Bench Session");
  EXPECT_EQ(session.resourceDescriptor, "TCPIP::127.0.113.2::INSTR");
  EXPECT_TRUE(session.flags.simulate);
  EXPECT_EQ(session.driverSetup, "Slots=(2=mq5400_7108)");
  ASSERT_EQ(session.virtualNames.size(), 2u);
  EXPECT_EQ(session.virtualNames[0].ranges, (std::vector<VirtualRange>{{1, 8, 1}}));
  ASSERT_EQ(session.components.size(), 1u);
  ASSERT_EQ(session.components[0].components.size(), 5u);
  EXPECT_EQ(session.components[0].components[0].name, " Model ");
  EXPECT_EQ(session.components[0].components[2].real, 0.5);
  EXPECT_EQ(model.logicalNames, (std::vector<LogicalName>{{"BenchFgen", "QarnFgen Bench Session"}}));

  const ParsedStore again = ParseConfigStore(FormatConfigStore(model));
  ASSERT_TRUE(again.model) << again.line << ": " << again.reason;
  EXPECT_EQ(*again.model, model);
}

// The input ends its lines with CR LF. Inside quotes, leading and trailing blanks stay, and the
// escapes \", \\, \t and \n each decode to one character. A session without a resource descriptor
// leaves that field empty.
TEST(ConfigFile, QuotedTextsKeepBlanksAndEscapes) {
  const ParsedStore parsed = ParseConfigStore(
      "qarn-ivi-config 1\r\nsession \"  a \\\"b\\\" \\\\ \"\r\n  driver-setup \"x\\ty\\nz\"\r\nend\r\n");
  ASSERT_TRUE(parsed.model) << parsed.line << ": " << parsed.reason;
  EXPECT_EQ(parsed.model->sessions[0].name, "  a \"b\" \\ ");
  EXPECT_EQ(parsed.model->sessions[0].driverSetup, "x\ty\nz");
  EXPECT_FALSE(parsed.model->sessions[0].resourceDescriptor);
}

struct RefusedCase {
  std::string label;
  std::string body;  // after the header line
  std::size_t line;
};

// Lets gtest print a failing case by its label alone.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }

class RefusedFiles : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFiles, NameTheLine) {
  const ParsedStore parsed = ParseConfigStore("qarn-ivi-config 1\n" + GetParam().body);
  EXPECT_FALSE(parsed.model);
  EXPECT_EQ(parsed.line, GetParam().line);
  EXPECT_FALSE(parsed.reason.empty());
}

std::string Nested(int depth) {
  std::string text = "module \"m\"\n";
  for (int i = 0; i < depth; ++i) text += "structure \"s\"\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedFiles,
    ::testing::Values(RefusedCase{"UnknownStatement", "sessions \"a\"\n", 2},
                      RefusedCase{"UnquotedName", "session a\nend\n", 2}, RefusedCase{"EndWithoutBlock", "end\n", 2},
                      RefusedCase{"UnclosedBlock", "session \"a\"\n", 2},
                      RefusedCase{"FlagThatIsNoBoolean", "session \"a\"\nsimulate yes\nend\n", 3},
                      RefusedCase{"SecondFlag", "session \"a\"\ncache true\ncache false\nend\n", 4},
                      RefusedCase{"IntegerBeyond32Bits", "module \"m\"\ninteger \"x\" 2147483648\nend\n", 3},
                      RefusedCase{"RealNotFinite", "module \"m\"\nreal \"x\" inf\nend\n", 3},
                      RefusedCase{"SecondSession", "session \"a\"\nend\nsession \"a\"\nend\n", 4},
                      RefusedCase{"SecondComponent", "module \"m\"\nstring \"x\" \"1\"\nboolean \"x\" true\nend\n", 4},
                      RefusedCase{"LogicalNameWithoutSession", "\nlogical-name \"l\" \"none\"\n", 3},
                      RefusedCase{"QuoteNotClosed", "session \"a\nend\n", 2},
                      RefusedCase{"UnknownEscape", "session \"a\\q\"\nend\n", 2},
                      RefusedCase{"WordsNotSeparated", "module \"m\"\nstring \"a\"\"b\"\nend\n", 3},
                      RefusedCase{"RangeWithoutStart", "session \"a\"\nvirtual-name \"v\" \"p\" range 1 2\nend\n", 3},
                      RefusedCase{"ComponentAtTopLevel", "string \"a\" \"b\"\n", 2},
                      RefusedCase{"QualifiedNameInSession", "session \"a\"\nqualified-name \"a\" \"b\"\nend\n", 3},
                      RefusedCase{"StructuresTooDeep", Nested(17), 19}),
    [](const auto& info) { return info.param.label; });

// Blank lines and comments may come before the header, but the header must be present and give
// version 1.
TEST(ConfigFile, HeaderIsRequired) {
  EXPECT_FALSE(ParseConfigStore("").model);
  EXPECT_FALSE(ParseConfigStore("# only a comment\n").model);
  EXPECT_FALSE(ParseConfigStore("qarn-ivi-config 2\n").model);
  EXPECT_TRUE(ParseConfigStore("# comment first\n\nqarn-ivi-config 1\n").model);
}

}  // namespace
}  // namespace qarn::test
