#pragma once
// What the trace tests share: a temporary working folder, the registry and
// IVI root kept away from the user's, reading the files back and checking
// that they are well-formed XML.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compat/platform/TempRegistry.h"
#include "framework/trace/TraceContext.h"

extern char** environ;

namespace qarn::test {

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) {
      previous_ = before;
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// A fresh folder that is the current directory for the life of the object.
class TempWorkingDir {
 public:
  TempWorkingDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qarn-trace-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~TempWorkingDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a program with the test's environment; its exit code, or -1 when it
// could not run or did not exit.
inline int RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HasXmlLint() {
  return ::access("/usr/bin/xmllint", X_OK) == 0 || ::access("/bin/xmllint", X_OK) == 0;
}

// Whether xmllint accepts the file; none when xmllint is not installed.
inline std::optional<bool> IsWellFormedXml(const std::filesystem::path& file) {
  if (!HasXmlLint()) {
    return std::nullopt;
  }
  const char* xmllint =
      ::access("/usr/bin/xmllint", X_OK) == 0 ? "/usr/bin/xmllint" : "/bin/xmllint";
  return RunProgram({xmllint, "--noout", "--nonet", file.string()}) == 0;
}

// Every ".xml" file below the folder passes xmllint (when it is installed).
inline void ExpectAllTraceFilesWellFormed(const std::filesystem::path& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
    if (entry.path().extension() == ".xml") {
      const auto wellFormed = IsWellFormedXml(entry.path());
      EXPECT_NE(wellFormed, std::optional<bool>(false)) << entry.path() << ":\n"
                                                        << ReadFile(entry.path());
    }
  }
}

// The text with its times replaced: StartTime, Thread, Timestamp and
// ExecutionTime match by pattern.
inline std::string MaskTimes(const std::string& text) {
  static const std::regex start(R"(StartTime="\d{1,2}:\d{1,2}:\d{1,2}:\d{1,3}")");
  static const std::regex thread(R"(Thread="\d+")");
  static const std::regex stamp(R"(Timestamp="\d+")");
  static const std::regex execution(R"(ExecutionTime="\d\.\d{6}e[-+]\d{2,3}")");
  std::string masked = std::regex_replace(text, start, R"(StartTime="H:M:S:MS")");
  masked = std::regex_replace(masked, thread, R"(Thread="N")");
  masked = std::regex_replace(masked, stamp, R"(Timestamp="N")");
  return std::regex_replace(masked, execution, R"(ExecutionTime="d.dddddde-XX")");
}

// A trace file of the test driver's get_Revision, times masked.
inline constexpr std::string_view kRevisionTraceFile =
    "<?xml version=\"1.0\"?>\r\n<TraceRecords>\r\n"
    "\t<Method Name=\"get_Revision\" Interface=\"IIviComponentIdentity\" StartTime=\"H:M:S:MS\" "
    "Thread=\"N\" Timestamp=\"N\">\r\n"
    "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"3.13.13.0\" DataType=\"String\"/>\r\n"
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
