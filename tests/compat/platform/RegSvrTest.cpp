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
#include "compat/platform/BoundUser.h"
#include "compat/platform/LoaderTestModules.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/regsvr/RegSvrMessages.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::RunProgramBound;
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

// The same code, 0x80070005, from three steps, for a user whom the modes
// bind: only for a folder it may write but not list, which fails where the
// writers open it for their marks, does the tool say so; a folder it may
// list but not write, and a hive it may not read (another user's), keep
// the system's words, and the hive is named.
TEST_F(RegSvrMessages, AFolderThatCannotBeListedIsToldApartFromOtherRefusals) {
  const struct {
    const char* name;
    mode_t folderMode;
    bool unreadableHive;
    std::string reason;
  } cases[] = {
      {"Unlisted", 0300, false, "the registry folder cannot be listed; its writers must open it for reading"},
      {"ReadOnly", 0500, false, "Permission denied"},
      {"UnreadableHive", 0700, true,
       "Permission denied: " + (registry_.Dir() / "UnreadableHive" / "machine.hive").string()},
  };
  // The bound user reaches the folders below, but no more.
  ASSERT_EQ(::chmod(registry_.Dir().c_str(), 0711), 0);
  const std::vector<qarn::test::NeededPath> needed{{QARN_REGSVR, R_OK | X_OK},
                                                   {QARN_COMPAT_LIBRARY, R_OK},
                                                   {QARN_TEST_SERVER, R_OK},
                                                   {registry_.Dir().string(), X_OK}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::filesystem::path folder = registry_.Dir() / test.name;
    std::filesystem::create_directory(folder);
    if (test.unreadableHive) {
      TempRegistry::WriteFile(folder / "machine.hive", "");
      ASSERT_EQ(::chmod((folder / "machine.hive").c_str(), 0), 0);
    }
    ASSERT_EQ(::chown(folder.c_str(), qarn::test::BoundUser(), qarn::test::BoundGroup()), 0);
    ASSERT_EQ(::chmod(folder.c_str(), test.folderMode), 0);
    const ScopedEnv registry("QARN_REGISTRY_DIR", folder.c_str());
    const auto run = RunProgramBound({QARN_REGSVR, "/s", QARN_TEST_SERVER}, needed);
    ::chmod(folder.c_str(), 0700);
    if (run.exitCode == qarn::test::kCannotRunBound) {
      GTEST_SKIP() << "qarn-regsvr cannot run as a user whom modes bind here: " << run.err;
    }
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.err, "DllRegisterServer in " QARN_TEST_SERVER " failed.\nReturn code was: 0x80070005 (" +
                           test.reason + ").\nRegistry folder: " + folder.string() + "\n");
  }
}

// A hive file that is no valid registry file (garbage, a FIFO) is named,
// the machine's or the user's, whichever the run wrote to.
TEST_F(RegSvrMessages, AnInvalidHiveFileIsNamed) {
  const struct {
    const char* name;
    const char* hive;
    bool fifo;
    std::vector<std::string> arguments;
    const char* entry;
  } cases[] = {
      {"GarbageMachineHive", "machine.hive", false, {"/s"}, "DllRegisterServer"},
      {"FifoMachineHive", "machine.hive", true, {"/s"}, "DllRegisterServer"},
      {"GarbageUserHive", "user.hive", false, {"/s", "/i:user", "/n"}, "DllInstall"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::filesystem::path folder = registry_.Dir() / test.name;
    std::filesystem::create_directory(folder);
    const std::filesystem::path hive = folder / test.hive;
    if (test.fifo) {
      ASSERT_EQ(::mkfifo(hive.c_str(), 0600), 0);
    } else {
      TempRegistry::WriteFile(hive, "no registry file\n");
    }
    const ScopedEnv registry("QARN_REGISTRY_DIR", folder.c_str());
    std::vector<std::string> command{QARN_REGSVR};
    command.insert(command.end(), test.arguments.begin(), test.arguments.end());
    command.push_back(QARN_TEST_SERVER);
    const auto run = RunProgramCapturing(command);
    EXPECT_EQ(run.exitCode, 5);
    const std::string reason = "a file in the registry folder is no valid registry file: " + hive.string();
    EXPECT_EQ(run.err, std::string(test.entry) + " in " QARN_TEST_SERVER " failed.\nReturn code was: 0x800703F1 (" +
                           reason + ").\nRegistry folder: " + folder.string() + "\n");
  }
}

// What the tool names comes from the last registry write of its thread:
// after one that went well, the code alone is known again.
TEST_F(RegSvrMessages, OnlyTheLastWritesRefusedHiveIsNamed) {
  const std::string said = "Return code was: 0x800703F1 (a file in the registry folder is no valid registry file";
  const std::string folderLine = ").\nRegistry folder: " + registry_.Dir().string();
  const HRESULT invalid = HRESULT_FROM_WIN32(ERROR_BADDB);
  TempRegistry::WriteFile(registry_.UserHive(), "no registry file\n");
  ASSERT_EQ(qarn::test::SetString(HKEY_CURRENT_USER, "K", nullptr, "v"), ERROR_BADDB);
  EXPECT_EQ(qarn::compat::RegSvrFailureDetails(invalid), said + ": " + registry_.UserHive().string() + folderLine);
  ASSERT_EQ(qarn::test::SetString(HKEY_LOCAL_MACHINE, "K", nullptr, "v"), ERROR_SUCCESS);
  EXPECT_EQ(qarn::compat::RegSvrFailureDetails(invalid), said + folderLine);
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
