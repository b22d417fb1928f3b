// What qarn-regsvr tells its user: the usage on request, and on every
// failure what failed, its code and the registry folder, silent or not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "compat/platform/LoaderTestModules.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/regsvr/RegSvrMessages.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::RunProgramCapturing;
using qarn::test::ScopedEnv;
using qarn::test::TempRegistry;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class RegSvrMessages : public ::testing::Test {
 protected:
  TempRegistry registry_;
};

TEST_F(RegSvrMessages, HelpPrintsTheUsageAndWhereItWrites) {
  for (const char* option : {"--help", "-h", "/?", "-?", "--HELP"}) {
    SCOPED_TRACE(option);
    const auto run = RunProgramCapturing({QARN_REGSVR, option});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.out, HasSubstr("usage: qarn-regsvr"));
    EXPECT_THAT(run.out, HasSubstr("QARN_REGISTRY_DIR names, else $XDG_CONFIG_HOME/qarn/registry"));
    EXPECT_THAT(run.out, HasSubstr("Registry folder: " + registry_.Dir().string() + "\n"));
    EXPECT_EQ(run.err, "");
  }
  // A bad command line gets the same text, on stderr.
  const auto bad = RunProgramCapturing({QARN_REGSVR, "-x"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_THAT(bad.err, HasSubstr("usage: qarn-regsvr"));
}

// A registry folder the registration cannot write, and the system's words for why.
struct Unwritable {
  const char* name;
  // Makes an unwritable folder below `dir`; empty when this user can write anywhere.
  std::filesystem::path (*make)(const std::filesystem::path& dir);
  int error;
};

const Unwritable kUnwritable[] = {
    // Fails for root too: no folder can be made below a file.
    {"BelowAFile",
     [](const std::filesystem::path& dir) {
       TempRegistry::WriteFile(dir / "file", "");
       return dir / "file" / "registry";
     },
     ENOTDIR},
    {"ReadOnly",
     [](const std::filesystem::path& dir) {
       const std::filesystem::path folder = dir / "read-only";
       std::filesystem::create_directory(folder);
       ::chmod(folder.c_str(), 0500);
       return ::geteuid() == 0 ? std::filesystem::path() : folder;
     },
     EACCES},
};

TEST_F(RegSvrMessages, FailedRegistrationNamesTheFolderAndTheReasonEvenWhenSilent) {
  for (const Unwritable& test : kUnwritable) {
    SCOPED_TRACE(test.name);
    const std::filesystem::path folder = test.make(registry_.Dir());
    if (folder.empty()) {
      continue;  // root writes into a read-only folder
    }
    ::setenv("QARN_REGISTRY_DIR", folder.c_str(), 1);
    const auto run = RunProgramCapturing({QARN_REGSVR, "/s", QARN_TEST_SERVER});
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("DllRegisterServer in " + std::string(QARN_TEST_SERVER) + " failed."));
    const std::string reason = std::generic_category().message(test.error);
    EXPECT_THAT(run.err, HasSubstr("(" + reason + ")"));
    EXPECT_THAT(run.err, HasSubstr("Registry folder: " + folder.string() + "\n"));
  }
}

// One way a run fails, and what it must say on stderr.
struct ExitCase {
  const char* name;
  std::vector<std::string> arguments;
  // Preloaded into the program (LD_PRELOAD), or null.
  const char* preload;
  int exitCode;
  // The first lines, word for word.
  std::string said;
  // "CODE (reason)" on the line after them; none when the usage follows.
  std::optional<std::string> code;
};

TEST_F(RegSvrMessages, EveryFailureSaysWhatFailedItsCodeAndTheRegistryFolder) {
  const std::string missing = (registry_.Dir() / "missing.so").string();
  const std::string fault = QARN_REGSVR_FAULT_SERVER;
  const ExitCase cases[] = {
      {"BadCommandLine", {"-x"}, nullptr, 1, "usage: qarn-regsvr [/u] [/s] [/n] [/i[:CMDLINE]] MODULE\n", std::nullopt},
      {"ComNotStarted",
       {"/s", QARN_TEST_SERVER},
       QARN_COM_STARTED_ELSEWHERE,
       2,
       "COM could not be started.\n",
       "0x80010106 (COM was started on this thread in another mode)"},
      {"ModuleNotLoaded",
       {"/s", missing},
       nullptr,
       3,
       "The module \"" + missing + "\" failed to load.\nNo such file or directory\n",
       "0x8007007E (the module could not be found or loaded)"},
      {"EntryPointMissing",
       {"/s", QARN_ORIGIN_HELPER},
       nullptr,
       4,
       "The module \"" QARN_ORIGIN_HELPER "\" was loaded but the entry-point DllRegisterServer was not found.\n",
       "0x8007007F (the entry point was not found)"},
      {"EntryPointFailed",
       {"/s", fault},
       nullptr,
       5,
       "DllRegisterServer in " + fault + " failed.\n",
       "0x80070005 (Permission denied)"},
      {"EntryPointThrew",
       {"/s", "/u", fault},
       nullptr,
       5,
       "qarn-regsvr: " + std::string(kRegSvrFaultText) + "\n",
       "0x80004005 (unspecified failure)"},
  };
  const std::string folderLine = "Registry folder: " + registry_.Dir().string() + "\n";
  for (const ExitCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> command{QARN_REGSVR};
    command.insert(command.end(), test.arguments.begin(), test.arguments.end());
    const ScopedEnv preload("LD_PRELOAD", test.preload);
    const auto run = RunProgramCapturing(command);
    EXPECT_EQ(run.exitCode, test.exitCode);
    EXPECT_EQ(run.out, "");
    if (test.code) {
      EXPECT_EQ(run.err, test.said + "Return code was: " + *test.code + ".\n" + folderLine);
    } else {
      EXPECT_THAT(run.err, StartsWith(test.said));
      EXPECT_THAT(run.err, EndsWith(folderLine));
      EXPECT_THAT(run.err, Not(HasSubstr("Return code was")));
    }
  }
}

// The words after each code: the tool's own where the errno value that the
// code stands for would tell something else (EAGAIN's "Resource temporarily
// unavailable" for a registry that stayed locked, EBADF's "Bad file
// descriptor" for a key handle, ETIMEDOUT's "Connection timed out"), the
// system's for the file failures. A lock file that is a link is named.
TEST_F(RegSvrMessages, EachCodeGetsWordsThatFitIt) {
  const std::string folderLine = "Registry folder: " + registry_.Dir().string();
  const struct {
    HRESULT hr;
    std::string said;
  } cases[] = {
      {HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION), "0x80070021 (the registry stayed locked by another writer)"},
      {HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), "0x80070006 (a registry key handle was not valid)"},
      {HRESULT_FROM_WIN32(ERROR_TIMEOUT), "0x800705B4 (the wait timed out)"},
      {HRESULT_FROM_WIN32(ERROR_STOPPED_ON_SYMLINK),
       "0x800702A9 (a lock file in the registry folder is a symbolic link, which is never written through)"},
      {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "0x80070005 (Permission denied)"},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "0x80070002 (No such file or directory)"},
      {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "0x80070070 (No space left on device)"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.said);
    EXPECT_EQ(qarn::compat::RegSvrFailureDetails(test.hr), "Return code was: " + test.said + ".\n" + folderLine);
  }

  for (const char* lockFile : {"user.hive.lock", "registration.lock"}) {
    std::filesystem::create_symlink(registry_.Dir() / "elsewhere", registry_.Dir() / lockFile);
  }
  EXPECT_EQ(qarn::compat::RegSvrFailureDetails(HRESULT_FROM_WIN32(ERROR_STOPPED_ON_SYMLINK)),
            "Return code was: 0x800702A9 (a lock file in the registry folder is a symbolic link, which is never "
            "written through: " +
                (registry_.Dir() / "user.hive.lock").string() + ", " +
                (registry_.Dir() / "registration.lock").string() + ").\n" + folderLine);
}

}  // namespace
