// A module registered by a name without a folder is the one the loader
// would take for it (a module loaded with the name as its soname, else the
// first file of that name in its library folders, its cache's file coming
// before its default folders: CachedBareNameTest.cpp), found without ever
// waiting: a FIFO found first is refused at once, in a class's creation and
// in qarn-regsvr. LD_LIBRARY_PATH counts as the loader read it when the
// process started, so those cases run in a process of their own.

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/platform/HResultText.h"
#include "compat/platform/OtherElfClass.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/platform/TestServer.h"
#include "support/FifoGuard.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::HResultText;
using qarn::test::ScopedEnv;
using qarn::test::SetString;
using qarn::test::TempRegistry;
using qarn::test::WithoutWaitingOn;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kName = "libqarn_bare_server.so";

std::string ServerKey() { return "CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter) + "\\InprocServer32"; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Folders below the registry folder, each holding kName as something else:
// a FIFO, the test server, nothing, and the test server marked as of the
// other ELF class (which the loader passes over).
class BareNames : public ::testing::Test {
 protected:
  BareNames() {
    for (const char* folder : {"fifo", "module", "empty", "foreign"}) {
      std::filesystem::create_directory(registry_.Dir() / folder);
    }
    EXPECT_EQ(::mkfifo(Fifo().c_str(), 0600), 0);
    std::filesystem::copy_file(QARN_TEST_SERVER, Module());
    std::filesystem::copy_file(QARN_TEST_SERVER, registry_.Dir() / "foreign" / kName);
    qarn::test::MarkOfTheOtherClass(registry_.Dir() / "foreign" / kName);
  }

  std::filesystem::path Fifo() const { return registry_.Dir() / "fifo" / kName; }
  std::filesystem::path Module() const { return registry_.Dir() / "module" / kName; }

  // "fifo:module" as a search path of those folders.
  std::string SearchPath(const std::string& folders) const {
    std::string path;
    for (std::size_t start = 0; start <= folders.size();) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      path += (path.empty() ? "" : ":") + (registry_.Dir() / folders.substr(start, end - start)).string();
      start = end + 1;
    }
    return path;
  }

  TempRegistry registry_;
};

struct SearchCase {
  const char* folders;
  HRESULT expected;
};

// The first file of the name decides; only a module of another class is passed over.
const SearchCase kSearches[] = {
    {"fifo", CO_E_DLLNOTFOUND},
    {"fifo:module", CO_E_DLLNOTFOUND},
    {"empty:module", S_OK},
    {"foreign:module", S_OK},
    {"module:fifo", S_OK},
    {"empty", CO_E_DLLNOTFOUND},
    {"empty:foreign", CO_E_DLLNOTFOUND},
};

TEST_F(BareNames, CreationTakesTheFirstFileOnTheSearchPathAndNeverWaits) {
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey().c_str(), nullptr, kName), ERROR_SUCCESS);
  for (const SearchCase& test : kSearches) {
    SCOPED_TRACE(test.folders);
    const ScopedEnv path("LD_LIBRARY_PATH", SearchPath(test.folders).c_str());
    const auto run = WithoutWaitingOn(Fifo(), [] { return qarn::test::RunProgramCapturing({QARN_CREATE_CLASS}); });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, HResultText(test.expected) + " " + HResultText(test.expected) + "\n");
  }
}

struct RegSvrCase {
  const char* folders;
  int exitCode;
  // Registered under the module's path (success), else the reason on stderr.
  std::string said;
};

TEST_F(BareNames, RegSvrTakesTheFirstFileOnTheSearchPathAndNeverWaits) {
  const RegSvrCase cases[] = {
      {"fifo", 3, "\nFound as " + Fifo().string() + ": It is not a regular file.\n"},
      {"fifo:module", 3, "\nFound as " + Fifo().string() + ": It is not a regular file.\n"},
      {"empty", 3,
       "\nNo file of that name is here or where the loader looks; not searched: the subfolders glibc-hwcaps/*, tls "
       "and x86_64 of the loader's folders.\n"},
      {"foreign:module", 0, Module().string()},
  };
  for (const RegSvrCase& test : cases) {
    SCOPED_TRACE(test.folders);
    const ScopedEnv path("LD_LIBRARY_PATH", SearchPath(test.folders).c_str());
    const auto run = WithoutWaitingOn(Fifo(), [] {
      return qarn::test::RunProgramCapturing({QARN_REGSVR, "/s", kName});
    });
    EXPECT_EQ(run.exitCode, test.exitCode) << run.err;
    if (test.exitCode == 0) {
      EXPECT_EQ(qarn::test::GetString(HKEY_CLASSES_ROOT, ServerKey().c_str(), nullptr).text, test.said);
    } else {
      EXPECT_THAT(run.err, HasSubstr("The module \"" + std::string(kName) + "\" failed to load." + test.said));
    }
  }
}

// A module the program has loaded already is taken by its soname:
// qarn-regsvr's own platform library, which has no DllRegisterServer.
TEST_F(BareNames, RegSvrTakesALoadedModuleByItsSoname) {
  const std::string name = QARN_COMPAT_SONAME;
  const auto run = qarn::test::RunProgramCapturing({QARN_REGSVR, name});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_THAT(run.err, HasSubstr("The module \"" + name + "\" was loaded but the entry-point DllRegisterServer"));
}

HRESULT CreateAndRelease() {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  ITestCounter* counter = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                                      reinterpret_cast<void**>(&counter));
  if (counter != nullptr) {
    counter->Release();
  }
  CoUninitialize();
  return hr;
}

// Loaded by the path of its file, whose name is not its soname: the loader
// answers the soname with it, and so does the search, although no folder
// it searches holds that name.
TEST_F(BareNames, LoadedModuleIsTakenByItsSoname) {
  ASSERT_NE(::dlopen(QARN_SONAME_SERVER, RTLD_NOW | RTLD_LOCAL), nullptr) << ::dlerror();
  ASSERT_NE(std::filesystem::path(QARN_SONAME_SERVER).filename(), QARN_SONAME_SERVER_SONAME);
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey().c_str(), nullptr, QARN_SONAME_SERVER_SONAME), ERROR_SUCCESS);
  EXPECT_EQ(CreateAndRelease(), S_OK);
}

TEST_F(BareNames, NameFoundNowhereIsNotFound) {
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey().c_str(), nullptr, "libqarn-found-nowhere.so"), ERROR_SUCCESS);
  EXPECT_EQ(CreateAndRelease(), CO_E_DLLNOTFOUND);
}

// A module loaded by a full path is not loaded under its file name: a bare
// name of that file name is searched for, as the loader searches for it,
// and the first file of the name on the search path is taken.
TEST_F(BareNames, LoadedModuleOfTheFileNameIsNotTakenForABareName) {
  for (const char* folder : {"a", "b"}) {
    std::filesystem::create_directory(registry_.Dir() / folder);
    std::filesystem::copy_file(QARN_TEST_SERVER, registry_.Dir() / folder / "relm.so");
  }
  const std::string first = std::filesystem::canonical(registry_.Dir() / "a" / "relm.so").string();
  const std::string second = std::filesystem::canonical(registry_.Dir() / "b" / "relm.so").string();
  const ScopedEnv path("LD_LIBRARY_PATH", SearchPath("b").c_str());
  const auto run = qarn::test::RunProgramCapturing({QARN_BARE_NAME_PROBE, "create", first, "relm.so", first});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0x00000000 " + first + " 0\n0x00000000 " + second + " 0\n0x00000000 " + first + " 0\n");
}

// A name on LD_LIBRARY_PATH is found before the loader's cache is read; a
// name found nowhere reads it once.
TEST_F(BareNames, NameOnTheLibraryPathIsFoundWithoutReadingTheLoaderCache) {
  const ScopedEnv path("LD_LIBRARY_PATH", SearchPath("empty:module").c_str());
  const auto run = WithoutWaitingOn(Fifo(), [] {
    return qarn::test::RunProgramCapturing({QARN_BARE_NAME_PROBE, "create", kName, "libqarn-found-nowhere.so"});
  });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0x00000000 " + std::filesystem::canonical(Module()).string() + " 0\n" +
                         HResultText(CO_E_DLLNOTFOUND) + " - 1\n");
}

// The loader's own folders in its order (LD_LIBRARY_PATH first here, then
// the program's RUNPATH), then its cache, then its default folders; each
// folder at its first place only, so a default folder on LD_LIBRARY_PATH
// comes before the cache.
TEST_F(BareNames, FoldersAreSearchedInTheLoaderOrderWithTheCacheBeforeTheDefaultOnes) {
  const ScopedEnv path("LD_LIBRARY_PATH", (SearchPath("empty:module:empty") + ":/usr/lib").c_str());
  const auto run = qarn::test::RunProgramCapturing({QARN_BARE_NAME_PROBE, "folders"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  const auto cache = std::find(lines.begin(), lines.end(), "(cache)");
  ASSERT_NE(cache, lines.end()) << run.out;
  const std::vector<std::string> before(lines.begin(), cache);
  const std::vector<std::string> after(cache + 1, lines.end());
  ASSERT_GE(before.size(), 4U) << run.out;
  EXPECT_THAT(std::vector(before.begin(), before.begin() + 3),
              ElementsAre(SearchPath("empty"), SearchPath("module"), "/usr/lib"));
  const std::string runpath =
      (std::filesystem::canonical(std::filesystem::path(QARN_BARE_NAME_PROBE).parent_path()) / "runpath").string();
  EXPECT_EQ(before[3], runpath);
  EXPECT_THAT(after, ElementsAre("/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib"));
}

}  // namespace
