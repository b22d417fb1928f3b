// Registration of the driver module in a temporary registry folder: the
// exact rows of the two scripts, machine and per user, replacement of the
// class key, what unregistration keeps, and module paths that look like
// script syntax.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registry/HiveFormat.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/Registry.h"
#include "compat/typelib/TypeLib.h"
#include "module/DriverModule.h"

namespace qarn::test {
namespace {

using Rows = std::vector<std::string>;

void CollectRows(const compat::RegistryKey& key, const std::string& path, Rows& rows) {
  if (!path.empty()) {
    rows.push_back(path);
  }
  for (const auto& [name, value] : key.values) {
    rows.push_back(path + " | " + (name.empty() ? "@" : name) + " = " + value.data);
  }
  for (const auto& [name, child] : key.subkeys) {
    CollectRows(child, path.empty() ? name : path + "\\" + name, rows);
  }
}

// Every key and value under the classes key of a hive file, one row each.
// The type library's own keys are left to its tests.
Rows ClassesRows(const std::filesystem::path& hive, const char* classesPath) {
  if (!std::filesystem::exists(hive)) {
    return {};
  }
  const std::optional<compat::RegistryKey> root = compat::ParseHive(TempRegistry::ReadFile(hive));
  EXPECT_TRUE(root.has_value());
  compat::RegistryPath path;
  compat::ParseKeyPath(classesPath, path);
  const compat::RegistryKey* classes = root ? compat::FindKey(*root, path) : nullptr;
  Rows rows;
  if (classes != nullptr) {
    CollectRows(*classes, "", rows);
  }
  std::erase_if(rows,
                [](const std::string& row) { return row.starts_with("TypeLib") || row.starts_with("Interface"); });
  std::sort(rows.begin(), rows.end());
  return rows;
}

Rows ExpectedRows(const std::string& modulePath) {
  const std::string appId = compat::FormatGuid(DriverAppId());
  const std::string clsid = compat::FormatGuid(DriverClassId());
  const std::string classKey = "CLSID\\" + clsid;
  Rows rows = {
      "AppID",
      "AppID\\" + appId,
      "AppID\\" + appId + " | @ = QARNFgenLib",
      "AppID\\QarnFgen.dll",
      "AppID\\QarnFgen.dll | AppID = " + appId,
      "QARNFgen.QARNFgen.1",
      "QARNFgen.QARNFgen.1 | @ = QARNFgen Class",
      "QARNFgen.QARNFgen.1\\CLSID",
      "QARNFgen.QARNFgen.1\\CLSID | @ = " + clsid,
      "QARNFgen.QARNFgen",
      "QARNFgen.QARNFgen | @ = QARNFgen Class",
      "QARNFgen.QARNFgen\\CLSID",
      "QARNFgen.QARNFgen\\CLSID | @ = " + clsid,
      "QARNFgen.QARNFgen\\CurVer",
      "QARNFgen.QARNFgen\\CurVer | @ = QARNFgen.QARNFgen.1",
      "CLSID",
      classKey,
      classKey + " | @ = QARNFgen Class",
      classKey + " | AppID = " + appId,
      classKey + "\\ProgID",
      classKey + "\\ProgID | @ = QARNFgen.QARNFgen.1",
      classKey + "\\VersionIndependentProgID",
      classKey + "\\VersionIndependentProgID | @ = QARNFgen.QARNFgen",
      classKey + "\\InprocServer32",
      classKey + "\\InprocServer32 | @ = " + modulePath,
      classKey + "\\InprocServer32 | ThreadingModel = Both",
      classKey + "\\TypeLib",
      classKey + "\\TypeLib | @ = " + compat::FormatGuid(DriverLibraryId()),
  };
  std::sort(rows.begin(), rows.end());
  return rows;
}

constexpr const char* kMachineClasses = "SOFTWARE\\Classes";
constexpr const char* kUserClasses = "Software\\Classes";

std::string BuiltModulePath() { return std::filesystem::canonical(QARN_DRIVER_MODULE).string(); }

class RegistrationTest : public ::testing::Test {
 protected:
  TempRegistry registry_;
  DriverModule module_;
};

TEST_F(RegistrationTest, WritesExactlyTheScriptRowsMachineWide) {
  ASSERT_EQ(module_.RegisterServer(), S_OK);
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), ExpectedRows(BuiltModulePath()));
  EXPECT_TRUE(ClassesRows(registry_.UserHive(), kUserClasses).empty());
}

// Per-user registration holds for the rest of the process, so each case
// runs in a child process of its own.
struct InstallCase {
  const char16_t* commandLine;
  bool perUser;
};

void PrintTo(const InstallCase& param, std::ostream* out) { *out << (param.perUser ? "per user" : "machine"); }

class InstallCommandTest : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallCommandTest, UserSelectsTheUserHiveOnlyWhenItIsTheWholeWord) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const InstallCase& param = GetParam();
  EXPECT_EXIT(
      {
        TempRegistry registry;
        DriverModule module;
        const bool ok =
            module.Install(TRUE, param.commandLine) == S_OK &&
            ClassesRows(param.perUser ? registry.UserHive() : registry.MachineHive(),
                        param.perUser ? kUserClasses : kMachineClasses) == ExpectedRows(BuiltModulePath()) &&
            ClassesRows(param.perUser ? registry.MachineHive() : registry.UserHive(),
                        param.perUser ? kMachineClasses : kUserClasses)
                .empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, InstallCommandTest,
                         ::testing::Values(InstallCase{u"USER", true}, InstallCase{u"user", true},
                                           InstallCase{u"users", false}, InstallCase{u"", false},
                                           InstallCase{nullptr, false}),
                         [](const ::testing::TestParamInfo<InstallCase>& info) {
                           const char16_t* text = info.param.commandLine;
                           if (text == nullptr) {
                             return std::string("Null");
                           }
                           std::string name;
                           for (; *text != 0; ++text) {
                             name += static_cast<char>(*text);
                           }
                           return name.empty() ? std::string("Empty") : name;
                         });

TEST_F(RegistrationTest, ReRegistrationReplacesTheClassKeyWhole) {
  ASSERT_EQ(module_.RegisterServer(), S_OK);
  const std::string classKey = "SOFTWARE\\Classes\\CLSID\\" + compat::FormatGuid(DriverClassId());
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, (classKey + "\\Planted").c_str(), nullptr, "stale"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{Other}", nullptr, "kept"), ERROR_SUCCESS);

  ASSERT_EQ(module_.RegisterServer(), S_OK);

  Rows expected = ExpectedRows(BuiltModulePath());
  expected.push_back("CLSID\\{Other}");
  expected.push_back("CLSID\\{Other} | @ = kept");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), expected);
}

TEST_F(RegistrationTest, UnregistrationKeepsAppIdAndClsidAndTheClassIsGone) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  ASSERT_EQ(module_.RegisterServer(), S_OK);
  ASSERT_EQ(module_.UnregisterServer(), S_OK);

  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), (Rows{"AppID", "CLSID"}));
  IUnknown* object = nullptr;
  EXPECT_EQ(
      CoCreateInstance(DriverClassId(), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
      REGDB_E_CLASSNOTREG);
  EXPECT_EQ(static_cast<uint32_t>(REGDB_E_CLASSNOTREG), 0x80040154u);
  EXPECT_EQ(object, nullptr);
  // A second unregistration finds nothing to remove and still succeeds.
  EXPECT_EQ(module_.UnregisterServer(), S_OK);
  CoUninitialize();
}

// What a registration that stopped half-way leaves (the AppID rows) goes
// when it is undone, although the type library was never registered.
TEST_F(RegistrationTest, UnregistrationUndoesAHalfDoneRegistration) {
  const std::string appIdKey = "SOFTWARE\\Classes\\AppID\\" + compat::FormatGuid(DriverAppId());
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, appIdKey.c_str(), nullptr, "QARNFgenLib"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\AppID\\QarnFgen.dll", "AppID", "x"), ERROR_SUCCESS);
  EXPECT_EQ(module_.UnregisterServer(), S_OK);
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), (Rows{"AppID"}));
}

TEST_F(RegistrationTest, TypeLibraryIsRegisteredWithTheServer) {
  ASSERT_EQ(module_.RegisterServer(), S_OK);
  compat::ComPtr<ITypeLib> library;
  EXPECT_EQ(LoadRegTypeLib(DriverLibraryId(), 3, 13, 0x409, library.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(module_.UnregisterServer(), S_OK);
  EXPECT_EQ(LoadRegTypeLib(DriverLibraryId(), 3, 13, 0x409, library.ReleaseAndGetAddressOf()), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(RegistrationTest, RegisteredClassIsCreatedThroughActivation) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  ASSERT_EQ(module_.RegisterServer(), S_OK);
  IUnknown* object = nullptr;
  EXPECT_EQ(
      CoCreateInstance(DriverClassId(), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
      S_OK);
  ASSERT_NE(object, nullptr);
  object->Release();
  CoUninitialize();
}

// What a run of qarn-regsvr should report, and how often to run it (0: until
// every counted loop has ended, and then once more).
struct RegSvrLoop {
  std::vector<std::string> arguments;
  int exitCode;
  int runs;
};

// Runs the loops side by side, each in a thread of its own and each run in a
// process of its own; the first run of a loop that reports otherwise ends
// that loop and is given back (as "exit code: stderr"), else the empty text.
std::vector<std::string> RunLoopsSideBySide(const std::vector<RegSvrLoop>& loops) {
  std::vector<std::string> failures(loops.size());
  std::atomic<std::size_t> countedLeft = static_cast<std::size_t>(
      std::count_if(loops.begin(), loops.end(), [](const RegSvrLoop& loop) { return loop.runs > 0; }));
  const auto runOnce = [](const RegSvrLoop& loop, std::string& failure) {
    const ProgramOutput run = RunProgramCapturing(loop.arguments);
    if (run.exitCode != loop.exitCode) {
      failure = std::to_string(run.exitCode) + ": " + run.err;
    }
    return failure.empty();
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    threads.emplace_back([&, i] {
      const RegSvrLoop& loop = loops[i];
      if (loop.runs > 0) {
        for (int run = 0; run < loop.runs && runOnce(loop, failures[i]); ++run) {
        }
        --countedLeft;
        return;
      }
      bool last = false;
      do {
        last = countedLeft == 0;
      } while (runOnce(loop, failures[i]) && !last);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  return failures;
}

// A copy of the module whose type library is damaged: its registration
// writes the scripts' rows, then fails, and DllInstall undoes it all.
std::string DamagedModuleCopy(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "libqarnfgen.so";
  std::string bytes = TempRegistry::ReadFile(QARN_DRIVER_MODULE);
  const std::size_t magic = bytes.find("QTLB");
  EXPECT_NE(magic, std::string::npos) << "no type library found in the module";
  EXPECT_EQ(bytes.find("QTLB", magic + 1), std::string::npos) << "more than one type library in the module";
  if (magic != std::string::npos) {
    bytes[magic] = 'X';
  }
  TempRegistry::WriteFile(copy, bytes);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  return copy.string();
}

// Registrations, unregistrations and failing installs of the module run
// side by side in other processes, as two installers might: each run takes
// its turn, so none fails on keys another deletes (0x800703FA), and an undo
// never leaves the class missing. Once the last runs, registrations that
// started after every other run had ended, report success, the class is
// registered whole and is created through activation.
TEST_F(RegistrationTest, ConcurrentRunsTakeTurnsAndTheLastRegistrationStandsWhole) {
  const std::string module = BuiltModulePath();
  const std::string damaged = DamagedModuleCopy(registry_.Dir() / "damaged");
  const RegSvrLoop registering{{QARN_REGSVR, "/s", module}, 0, 0};
  const RegSvrLoop unregistering{{QARN_REGSVR, "/s", "/u", module}, 0, 4};
  const RegSvrLoop failingInstall{{QARN_REGSVR, "/s", "/n", "/i", damaged}, 5, 4};
  const std::vector<RegSvrLoop> loops = {registering,   registering,   registering,    registering,
                                         unregistering, unregistering, failingInstall, failingInstall};

  const std::vector<std::string> failures = RunLoopsSideBySide(loops);

  for (std::size_t i = 0; i < loops.size(); ++i) {
    EXPECT_EQ(failures[i], "") << "loop " << i << ": " << loops[i].arguments[2];
  }
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), ExpectedRows(module));
  compat::ComPtr<ITypeLib> library;
  EXPECT_EQ(LoadRegTypeLib(DriverLibraryId(), 3, 13, 0x409, library.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  IUnknown* object = nullptr;
  EXPECT_EQ(
      CoCreateInstance(DriverClassId(), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
      S_OK);
  if (object != nullptr) {
    object->Release();
  }
  CoUninitialize();
}

// Another run holds the registration turn (through an open file of its
// own, as another process does). While it keeps finishing writes to the
// registry, as a registration does, for five times the stall bound, the
// next run waits and then goes through; when it finishes nothing (stopped,
// say), the next run is refused after the bound with nothing written.
TEST_F(RegistrationTest, RunWaitsForTheTurnWhileItsHolderWrites) {
  constexpr auto kBound = std::chrono::milliseconds(200);
  const struct {
    const char* holder;
    bool writes;
    HRESULT result;
  } cases[] = {
      {"writes to the registry", true, S_OK},
      {"finishes nothing", false, HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.holder);
    const TempRegistry registry;
    ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "same", "same"), ERROR_SUCCESS);
    const int held = ::open((registry.Dir() / "registration.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    compat::debug::SetLockStallBound(kBound);
    std::thread holder([&] {
      if (!test.writes) {
        return;
      }
      // The value it holds, again and again: the hive file stays as it is.
      const auto end = std::chrono::steady_clock::now() + 5 * kBound;
      while (std::chrono::steady_clock::now() < end &&
             SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "same", "same") == ERROR_SUCCESS) {
      }
      ::close(held);
    });
    const HRESULT result = module_.RegisterServer();
    holder.join();
    compat::debug::SetLockStallBound(compat::kLockStallBound);
    if (!test.writes) {
      ::close(held);
    }

    EXPECT_EQ(result, test.result);
    EXPECT_EQ(ClassesRows(registry.MachineHive(), kMachineClasses),
              test.result == S_OK ? ExpectedRows(BuiltModulePath()) : Rows{});
    // With the holder gone, running it again succeeds.
    EXPECT_EQ(module_.RegisterServer(), S_OK);
  }
}

// A path holding the script's own quote and replacement characters is
// written as it is: replacements are never read as script.
TEST_F(RegistrationTest, ModulePathWithQuoteAndPercentIsStoredVerbatim) {
  const std::filesystem::path folder = registry_.Dir() / "it's 100% {odd}";
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "libqarnfgen.so";
  std::filesystem::copy_file(QARN_DRIVER_MODULE, copy);
  DriverModule odd(copy.string());
  ASSERT_EQ(odd.RegisterServer(), S_OK);
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), ExpectedRows(copy.string()));
}

// A module whose file is gone cannot give its type library: registration
// fails after the scripts and leaves their rows; DllInstall undoes them.
TEST_F(RegistrationTest, FailedTypeLibraryStepLeavesTheRowsUnlessInstalling) {
  const std::filesystem::path copy = registry_.Dir() / "gone" / "libqarnfgen.so";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(QARN_DRIVER_MODULE, copy);
  DriverModule gone(copy.string());
  std::filesystem::remove(copy);

  EXPECT_TRUE(FAILED(gone.RegisterServer()));
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), ExpectedRows(copy.string()));

  EXPECT_TRUE(FAILED(gone.Install(TRUE, u"")));
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), (Rows{"AppID", "CLSID"}));
}

}  // namespace
}  // namespace qarn::test
