// What qarn-regsvr tells its user: the usage on request, and on a failed
// registration the registry folder and the system's reason, silent or not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"

namespace {

using qarn::test::RunProgramCapturing;
using qarn::test::TempRegistry;
using ::testing::HasSubstr;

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

}  // namespace
