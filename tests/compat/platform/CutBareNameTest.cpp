// In the search for a module named without a folder, a file of this
// program's class cut short that is found first ends the search refused,
// as any other file the loader would stop at, and qarn-regsvr says why; a
// file of another class, cut or not, is passed over. Run in processes of
// their own, as LD_LIBRARY_PATH counts as the loader read it at their start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/base/HResults.h"
#include "compat/platform/HResultText.h"
#include "compat/platform/OtherElfClass.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/platform/TestServer.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::HResultText;
using qarn::test::RunProgramCapturing;
using ::testing::HasSubstr;

constexpr const char* kName = "libqarn_cut_server.so";
constexpr std::uintmax_t kCutLength = 4096;

// The test server whole in "module", cut short in "cut", and cut short and
// marked as of the other ELF class in "foreign".
class CutBareNames : public ::testing::Test {
 protected:
  CutBareNames() {
    for (const char* folder : {"module", "cut", "foreign"}) {
      std::filesystem::create_directory(registry_.Dir() / folder);
      std::filesystem::copy_file(QARN_TEST_SERVER, InFolder(folder));
    }
    std::filesystem::resize_file(InFolder("cut"), kCutLength);
    std::filesystem::resize_file(InFolder("foreign"), kCutLength);
    qarn::test::MarkOfTheOtherClass(InFolder("foreign"));
  }

  std::filesystem::path InFolder(const char* folder) const { return registry_.Dir() / folder / kName; }

  qarn::test::TempRegistry registry_;
};

struct CutSearch {
  const char* first;
  HRESULT created;
  int regsvrExit;
};

TEST_F(CutBareNames, CutFileOfThisClassFoundFirstEndsTheSearchRefused) {
  const std::string key = "CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter) + "\\InprocServer32";
  ASSERT_EQ(qarn::test::SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, kName), ERROR_SUCCESS);
  const CutSearch cases[] = {{"cut", CO_E_DLLNOTFOUND, 3}, {"foreign", S_OK, 0}};
  for (const CutSearch& test : cases) {
    SCOPED_TRACE(test.first);
    const std::string path = (registry_.Dir() / test.first).string() + ":" + (registry_.Dir() / "module").string();
    const qarn::test::ScopedEnv search("LD_LIBRARY_PATH", path.c_str());
    const auto created = RunProgramCapturing({QARN_CREATE_CLASS});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, HResultText(test.created) + " " + HResultText(test.created) + "\n");

    const auto registered = RunProgramCapturing({QARN_REGSVR, "/s", kName});
    EXPECT_EQ(registered.exitCode, test.regsvrExit) << registered.err;
    if (test.regsvrExit != 0) {
      EXPECT_THAT(registered.err, HasSubstr("The module \"" + std::string(kName) + "\" failed to load.\nFound as " +
                                            InFolder(test.first).string() + ": It is cut short: the file has " +
                                            std::to_string(kCutLength) + " bytes, but "));
    }
  }
}

}  // namespace
