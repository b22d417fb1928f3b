// qarn-idlgen refuses a faulty description and names the line at fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

namespace {

std::string ReadDescription() {
  std::ifstream in(QARN_IDL_FILE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after `key` on the line that starts at `at`.
int NumberAfter(const std::string& text, std::size_t at, const std::string& key) {
  const std::size_t end = text.find('\n', at + 1);
  const std::size_t found = text.find(key, at);
  EXPECT_LT(found, end) << key;
  return std::atoi(text.c_str() + found + key.size());
}

int LineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

struct GeneratorRun {
  int status;
  std::string output;
};

// A change of the description and the fault the tool must name.
struct Case {
  std::string from;
  std::string to;
  std::string message;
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

  // Each change refused at the line it changes.
  void ExpectRefusedWhereChanged(std::span<const Case> cases) {
    for (const Case& c : cases) {
      std::string text = ReadDescription();
      ExpectRefused(text, Replace(text, c.from, c.to), c.message);
    }
  }

  // Each change refused at the expectations' line.
  void ExpectRefusedAtExpectations(std::span<const Case> cases) {
    for (const Case& c : cases) {
      std::string text = ReadDescription();
      Replace(text, c.from, c.to);
      ExpectRefused(text, LineOf(text, text.find("\nexpect members=") + 1), c.message);
    }
  }

  std::filesystem::path dir_;
};

TEST_F(Generator, TheDescriptionGenerates) {
  const GeneratorRun run = Generate(ReadDescription());
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* file :
       {"interfaces/QARNFgenShims.h", "comface/OperationDispatch.h", "driver/QARNFgenOverrides.cpp",
        "driver/QARNFgenInherentRows.h", "driver/QARNFgenInstrumentRows.h", "ivic/QarnFgen.h",
        "ivic/QarnFgenExports.cpp", "ivic/AttributeTable.cpp", "ivic/StatusTable.cpp", "docs/Attributes.md"}) {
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
  const std::size_t at = text.find("interface IQARNFgenOutput ");
  const int count = NumberAfter(text, at, "members=");
  const std::string stated = "members=" + std::to_string(count);
  text.replace(text.find(stated, at), stated.size(), "members=" + std::to_string(count + 1));
  ExpectRefused(text, LineOf(text, at),
                "IQARNFgenOutput has " + std::to_string(count) + " members, not " + std::to_string(count + 1));
}

// The counts come from the description itself, so that it can grow.
TEST_F(Generator, RefusesCountsOtherThanExpected) {
  const std::string text = ReadDescription();
  const std::size_t at = text.find("\nexpect ");
  const auto expected = [&](const char* key) { return NumberAfter(text, at, key); };
  const auto has = [](const char* what, int have, int want) {
    return std::string(what) + ": the description has " + std::to_string(have) + ", expected " + std::to_string(want);
  };
  // "key=N" with N the expected count plus `by`.
  const auto setting = [&](const char* key, int by) { return std::string(key) + std::to_string(expected(key) + by); };
  const int members = expected("members=");
  const int exempt = expected("exempt=");
  const int plain = expected("plain=");
  const int functions = expected("cfunctions=");
  const int attributes = expected("attributes=");
  const int statuses = expected("statuses=");
  const Case cases[] = {
      {setting("members=", 0), setting("members=", 1), has("members", members, members + 1)},
      {"get Identifier(retval BSTR* Val) noinit", "get Identifier(retval BSTR* Val)",
       has("members without the initialised check", exempt - 1, exempt)},
      {"method SendSoftwareTrigger() c=SendSoftwareTrigger \"Sends a software trigger.\"",
       "method SendSoftwareTrigger() op c=SendSoftwareTrigger \"Sends a software trigger.\"",
       has("plain forwarders", plain - 1, plain)},
      {setting("cfunctions=", 0), setting("cfunctions=", 1), has("C functions", functions, functions + 1)},
      {" c=ClearArbMemory ", " ", has("C functions", functions - 1, functions)},
      {setting("attributes=", 0), setting("attributes=", -1), has("attributes", attributes, attributes - 1)},
      {" attr=MARKER_ENABLED=1150091 ", " ", has("attributes", attributes - 1, attributes)},
      {setting("statuses=", 0), setting("statuses=", 1), has("statuses", statuses, statuses + 1)},
  };
  ExpectRefusedAtExpectations(cases);
}

TEST_F(Generator, RefusesAForwarderWhoseTwinDiffers) {
  std::string text = ReadDescription();
  const int line =
      Replace(text, "  get Count(retval long* Val) attr=CHANNEL_COUNT=1050203 \"Number of output channels.\"",
              "  get Count(retval double* Val) attr=CHANNEL_COUNT=1050203 \"Number of output channels.\"");
  ExpectRefused(text, line, "parameter differs from IQARNFgenOutput::get_Count");
}

TEST_F(Generator, RefusesMalformedStatements) {
  const Case cases[] = {
      {"  get Count(retval long* Val) attr=CONFIGURATION_COUNT",
       "  get Count(retval long2* Val) attr=CONFIGURATION_COUNT", "unknown type 'long2'"},
      {"  get Count(retval long* Val) attr=CONFIGURATION_COUNT", "  get Count(in long* Val) attr=CONFIGURATION_COUNT",
       "wrong number of '*'"},
      {"  put Width(in double) \"Sets the width of the marker pulse.\"",
       "  put Width(in double Width) \"Sets the width of the marker pulse.\"", "a put's value has no name"},
      {"  method DeleteAll() c=DeleteAllConfigurations \"Deletes every stored configuration.\"",
       "  method DeleteAll() c=DeleteAllConfigurations \"Deletes every stored configuration.", "unterminated text"},
      {"  default IQARNFgen\n", "  default IQARNFgenX\n", "unknown interface 'IQARNFgenX'"},
  };
  ExpectRefusedWhereChanged(cases);
}

// The C face: each fault names the line it is on.
TEST_F(Generator, RefusesAFaultyCFace) {
  const Case cases[] = {
      {"calls=IIviDriverUtility.SelfTest", "calls=IIviDriverUtility.SelfTests",
       "QarnFgen_self_test names no member IIviDriverUtility.SelfTests"},
      {"calls=IIviComponentIdentity.get_Revision,", "calls=IIviComponentIdentity.Revision,",
       "QarnFgen_revision_query names no member IIviComponentIdentity.Revision"},
      {"attr=SIMULATE=1050005", "attr=SIMULATE=1050004", "duplicate attribute id 1050004"},
      {"attr=OUTPUT_MODE_EX=1150075", "attr=OUTPUT_MODE=1150075", "duplicate attribute 'OUTPUT_MODE'"},
      {"c=GetActualRange", "c=GetOutputValue", "duplicate C function 'GetOutputValue'"},
      {"status 0xBFFA0065 hr=0x80047065", "status 0xBFFA0064 hr=0x80047065", "duplicate status"},
      {"c=SetOutputImpedance", "c=SetOutputImpedance attr=IMPEDANCE_EX=1150099", "attr= belongs on a getter"},
      {"get Output(retval IQARNFgenOutput** Val) noinit", "get Output(retval IQARNFgenOutput** Val) noinit c=GetOutput",
       "an interface getter has no C function"},
      {"method SendSoftwareTrigger() c=SendSoftwareTriggerEx", "method SendSoftwareTrigger() creserved",
       "creserved, cout= and clength= shape the member's c= function"},
      {"ViChar TestMessage[]", "ViChar TestMessage[", "expected ']'"},
      {"section=inherent calls=IIviDriverUtility.ErrorQuery", "section=utility calls=IIviDriverUtility.ErrorQuery",
       "unknown C section 'utility'"},
  };
  ExpectRefusedWhereChanged(cases);
}

// A member whose interface names no implementation group has no row by the
// rule: it is marked handrow or the description is refused.
TEST_F(Generator, RefusesAnOperationWithoutARow) {
  std::string text = ReadDescription();
  Replace(text, " group=Marker ", " ");
  const int line = Replace(text, "  get Enabled(retval VARIANT_BOOL* Val) attr=MARKER_ENABLED",
                           "  get Enabled(retval VARIANT_BOOL* Val) attr=MARKER_ENABLED");
  ExpectRefused(text, line,
                "IQARNFgenMarker_get_Enabled has no driver row: its interface names no group= and it is not handrow");
  std::string marked = ReadDescription();
  const int forwarder = Replace(marked, "put Enabled(in BSTR ChannelName, in VARIANT_BOOL) c=ConfigureOutputEnabled",
                                "put Enabled(in BSTR ChannelName, in VARIANT_BOOL) handrow c=ConfigureOutputEnabled");
  ExpectRefused(marked, forwarder, "handrow on a member that is no driver-class operation");
}

}  // namespace
