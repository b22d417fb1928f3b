// qarn-idlgen refuses a faulty description and names the line at fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadDescription() {
  std::ifstream in(QARN_IDL_FILE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int LineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

struct GeneratorRun {
  int status;
  std::string output;
};

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qarn-idlgen-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  GeneratorRun Generate(const std::string& text) {
    const std::filesystem::path file = dir_ / "QARNFgen.idl";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const std::string command =
        std::string(QARN_IDLGEN) + " " + file.string() + " " + (dir_ / "out").string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      output += buffer;
    }
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    return {status, output};
  }

  // Replaces the first occurrence of `from` and returns the line it was on.
  static int Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    const int line = LineOf(text, at);
    text.replace(at, from.size(), to);
    return line;
  }

  static std::string At(int line) { return "QARNFgen.idl:" + std::to_string(line) + ": error: "; }

  // The tool fails and names the line and the fault.
  void ExpectRefused(const std::string& text, int line, const std::string& message) {
    const GeneratorRun run = Generate(text);
    EXPECT_NE(run.status, 0) << message;
    EXPECT_NE(run.output.find(At(line) + message), std::string::npos) << run.output;
  }

  std::filesystem::path dir_;
};

TEST_F(Generator, TheDescriptionGenerates) {
  const GeneratorRun run = Generate(ReadDescription());
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* file :
       {"interfaces/QARNFgenShims.h", "comface/OperationDispatch.h", "driver/QARNFgenOverrides.cpp"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / file)) << file;
  }
}

TEST_F(Generator, RefusesADuplicateId) {
  std::string text = ReadDescription();
  const int line = Replace(text, "interface IQARNFgenEvent {E662D56B-E747-4ECF-A3F2-13F7DA959240}",
                           "interface IQARNFgenEvent {7533AE71-113F-40E4-91AC-BE18A1FC0414}");
  ExpectRefused(text, line, "duplicate id");
}

TEST_F(Generator, RefusesADuplicateMemberName) {
  std::string text = ReadDescription();
  const int line = Replace(text, "  get ActualRange(", "  get Value(");
  ExpectRefused(text, line, "duplicate member name 'get_Value'");
}

TEST_F(Generator, RefusesAWrongMemberCount) {
  std::string text = ReadDescription();
  const int line = Replace(text, "members=24", "members=25");
  ExpectRefused(text, line, "IQARNFgenOutput has 24 members, not 25");
}

TEST_F(Generator, RefusesCountsOtherThanExpected) {
  struct Case {
    std::string from;
    std::string to;
    std::string message;
  };
  const Case cases[] = {
      {"members=290", "members=291", "members: the description has 290, expected 291"},
      {"get Identifier(retval BSTR* Val) noinit", "get Identifier(retval BSTR* Val)",
       "members without the initialised check: the description has 34, expected 35"},
      {"method SendSoftwareTrigger() \"Sends a software trigger.\"",
       "method SendSoftwareTrigger() op \"Sends a software trigger.\"",
       "plain forwarders: the description has 57, expected 58"},
  };
  for (const Case& c : cases) {
    std::string text = ReadDescription();
    Replace(text, c.from, c.to);
    ExpectRefused(text, LineOf(text, text.find("\nexpect members=") + 1), c.message);
  }
}

TEST_F(Generator, RefusesAForwarderWhoseTwinDiffers) {
  std::string text = ReadDescription();
  const int line = Replace(text, "  get Count(retval long* Val) \"Number of output channels.\"",
                           "  get Count(retval double* Val) \"Number of output channels.\"");
  ExpectRefused(text, line, "parameter differs from IQARNFgenOutput::get_Count");
}

TEST_F(Generator, RefusesMalformedStatements) {
  struct Case {
    std::string from;
    std::string to;
    std::string message;
  };
  const Case cases[] = {
      {"  get Count(retval long* Val) \"Number of stored configurations.\"",
       "  get Count(retval long2* Val) \"Number of stored configurations.\"", "unknown type 'long2'"},
      {"  get Count(retval long* Val) \"Number of stored configurations.\"",
       "  get Count(in long* Val) \"Number of stored configurations.\"", "wrong number of '*'"},
      {"  put Width(in double) \"Sets the width of the marker pulse.\"",
       "  put Width(in double Width) \"Sets the width of the marker pulse.\"", "a put's value has no name"},
      {"  method DeleteAll() \"Deletes every stored configuration.\"",
       "  method DeleteAll() \"Deletes every stored configuration.", "unterminated text"},
      {"  default IQARNFgen\n", "  default IQARNFgenX\n", "unknown interface 'IQARNFgenX'"},
  };
  for (const Case& c : cases) {
    std::string text = ReadDescription();
    ExpectRefused(text, Replace(text, c.from, c.to), c.message);
  }
}

// A member whose interface names no implementation group has no row by the
// rule: it is marked handrow or the description is refused.
TEST_F(Generator, RefusesAnOperationWithoutARow) {
  std::string text = ReadDescription();
  Replace(text, " group=Marker ", " ");
  const int line = Replace(text, "  get Enabled(retval VARIANT_BOOL* Val) \"Whether the marker output is enabled.\"",
                           "  get Enabled(retval VARIANT_BOOL* Val) \"Whether the marker output is enabled.\"");
  ExpectRefused(text, line,
                "IQARNFgenMarker_get_Enabled has no driver row: its interface names no group= and it is not handrow");
  std::string marked = ReadDescription();
  const int forwarder = Replace(marked, "put Enabled(in BSTR ChannelName, in VARIANT_BOOL) \"Switches the channel's",
                                "put Enabled(in BSTR ChannelName, in VARIANT_BOOL) handrow \"Switches the channel's");
  ExpectRefused(marked, forwarder, "handrow on a member that is no driver-class operation");
}

}  // namespace
