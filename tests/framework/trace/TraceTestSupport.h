#pragma once
// What the trace tests share: a temporary working folder, the registry and
// IVI root kept away from the user's, reading the files back and checking
// that they are well-formed XML.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "framework/trace/TraceContext.h"
#include "link/session/TempFolder.h"
#include "support/ScopedEnv.h"

namespace qarn::test {

// A fresh folder that is the current directory for the life of the object.
class TempWorkingDir {
 public:
  TempWorkingDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
  ~TempWorkingDir() { std::filesystem::current_path(previous_); }
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;

  const std::filesystem::path& Dir() const { return folder_.Path(); }

 private:
  test::TempFolder folder_;
  std::filesystem::path previous_;
};

inline bool HasXmlLint() { return ::access("/usr/bin/xmllint", X_OK) == 0 || ::access("/bin/xmllint", X_OK) == 0; }

// Whether xmllint accepts the file; none when xmllint is not installed.
inline std::optional<bool> IsWellFormedXml(const std::filesystem::path& file) {
  if (!HasXmlLint()) {
    return std::nullopt;
  }
  const char* xmllint = ::access("/usr/bin/xmllint", X_OK) == 0 ? "/usr/bin/xmllint" : "/bin/xmllint";
  return RunProgram({xmllint, "--noout", "--nonet", file.string()}) == 0;
}

// Every ".xml" file below the folder passes xmllint (when it is installed).
inline void ExpectAllTraceFilesWellFormed(const std::filesystem::path& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
    if (entry.path().extension() == ".xml") {
      const auto wellFormed = IsWellFormedXml(entry.path());
      EXPECT_NE(wellFormed, std::optional<bool>(false)) << entry.path() << ":\n" << ReadFile(entry.path());
    }
  }
}

// Whether the text has the shape, where '9' stands for one digit and '#'
// for one or more digits.
inline bool HasShape(std::string_view text, std::string_view shape) {
  std::size_t at = 0;
  for (const char expected : shape) {
    const auto isDigit = [&] { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    if (expected == '9' || expected == '#') {
      if (!isDigit()) {
        return false;
      }
      do {
        ++at;
      } while (expected == '#' && isDigit());
    } else if (at >= text.size() || text[at++] != expected) {
      return false;
    }
  }
  return at == text.size();
}

// The text with its times replaced: StartTime, Thread, Timestamp and
// ExecutionTime values of the right shape become fixed marks.
inline std::string MaskTimes(std::string text) {
  const struct {
    std::string_view attribute;
    std::string_view shapes[2];
    std::string_view mask;
  } times[] = {
      {"StartTime=\"", {"#:#:#:#"}, "H:M:S:MS"},
      {"Thread=\"", {"#"}, "N"},
      {"Timestamp=\"", {"#"}, "N"},
      {"ExecutionTime=\"", {"9.999999e-99", "9.999999e+99"}, "d.dddddde-XX"},
  };
  for (const auto& time : times) {
    for (std::size_t at = text.find(time.attribute); at != std::string::npos; at = text.find(time.attribute, at + 1)) {
      const std::size_t value = at + time.attribute.size();
      const std::size_t end = text.find('"', value);
      const std::string_view found = std::string_view(text).substr(value, end - value);
      if (end != std::string::npos &&
          (HasShape(found, time.shapes[0]) || (!time.shapes[1].empty() && HasShape(found, time.shapes[1])))) {
        text.replace(value, end - value, time.mask);
      }
    }
  }
  return text;
}

// A trace file of the test driver's get_Revision, times masked.
inline constexpr std::string_view kRevisionTraceFile =
    "<?xml version=\"1.0\"?>\r\n<TraceRecords>\r\n"
    "\t<Method Name=\"get_Revision\" Interface=\"IIviComponentIdentity\" StartTime=\"H:M:S:MS\" "
    "Thread=\"N\" Timestamp=\"N\">\r\n"
    "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"1.2.3.4\" DataType=\"String\"/>\r\n"
    "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
    "\t\t<Execution ExecutionTime=\"d.dddddde-XX\"/>\r\n"
    "\t</Method>\r\n</TraceRecords>\r\n";

// A trace context set up as the tests use it: recording starts with
// StartTraceFile into "run.xml", every record is flushed.
inline void SetUpTestTrace(framework::TraceContext& trace) {
  trace.trace = 1;
  trace.traceSaveInterval = 0;
  trace.sessionName = "QARNFgen";
  trace.traceName = "run";
}

// A working folder, a registry and no IVI root of the user's, and every
// trace file checked at the end.
class TraceFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { ExpectAllTraceFilesWellFormed(cwd_.Dir()); }

  TempRegistry registry_;
  ScopedEnv noIviRoot_{"IVI_STANDARD_ROOT_DIR", nullptr};
  TempWorkingDir cwd_;
};

}  // namespace qarn::test
