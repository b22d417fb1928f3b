// Registration of the driver module in a temporary registry folder: the
// exact rows of the two scripts, machine and per user, replacement of the
// class key, what unregistration keeps, and module paths that look like
// script syntax.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/HeldLockFile.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registrar/RegistrationTurn.h"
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

// Installs into a registry folder of its own: true when the rows went to the
// chosen hive alone. The folder goes on return, before the exit below, which
// runs no destructor of the frames it leaves.
bool InstallsIntoTheChosenHiveAlone(const InstallCase& param) {
  const TempRegistry registry;
  DriverModule module;
  return module.Install(TRUE, param.commandLine) == S_OK &&
         ClassesRows(param.perUser ? registry.UserHive() : registry.MachineHive(),
                     param.perUser ? kUserClasses : kMachineClasses) == ExpectedRows(BuiltModulePath()) &&
         ClassesRows(param.perUser ? registry.MachineHive() : registry.UserHive(),
                     param.perUser ? kMachineClasses : kUserClasses)
             .empty();
}

TEST_P(InstallCommandTest, UserSelectsTheUserHiveOnlyWhenItIsTheWholeWord) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(InstallsIntoTheChosenHiveAlone(GetParam()) ? 0 : 1), ::testing::ExitedWithCode(0), "");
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

// The count that registration.lock holds, 0 when it holds none.
uint64_t TurnCount(const std::filesystem::path& dir) {
  const std::string text = TempRegistry::ReadFile(dir / "registration.lock");
  uint64_t count = 0;
  for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    count = count * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return count;
}

// A guard, not a bound: a loop that would otherwise never end stops here.
constexpr auto kGuard = std::chrono::seconds(30);

// The turn is held by a run that shows no progress (stopped, or of a build
// that shows none), while another process keeps finishing writes to the
// folder's hives. Those writes are not the holder's: the next run is
// refused once the bound (shortened, as the run waits for its refusal)
// passes, with nothing written, while the writer still writes.
TEST_F(RegistrationTest, StoppedTurnHolderIsNotWaitedForBesideABusyWriter) {
  constexpr auto kBound = std::chrono::milliseconds(200);
  HeldLockFile turn(registry_.Dir() / "registration.lock");
  ASSERT_TRUE(turn.IsHeld());
  std::atomic<bool> registering{true};
  std::atomic<bool> guardReached{false};
  std::thread writer([&] {
    const auto end = std::chrono::steady_clock::now() + kGuard;
    for (int i = 0; registering; ++i) {
      if (std::chrono::steady_clock::now() > end) {
        guardReached = true;
        return;
      }
      SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "counter", std::to_string(i));
    }
  });
  compat::debug::SetLockStallBound(kBound);
  const HRESULT result = module_.RegisterServer();
  compat::debug::SetLockStallBound(compat::kLockStallBound);
  registering = false;
  writer.join();

  EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(static_cast<uint32_t>(result), 0x80070021u);
  EXPECT_FALSE(guardReached) << "the run waited for as long as the writer wrote";
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), Rows{});
  // With the holder gone, running it again succeeds.
  turn.Release();
  EXPECT_EQ(module_.RegisterServer(), S_OK);
}

// The turn's holder raises the turn's count as each of its hive writes
// finishes, those that change nothing included, and the next run waits for
// it and goes through (with the usual bound, as it waits for success).
TEST_F(RegistrationTest, TurnHolderCountsEachOfItsWritesAndIsWaitedFor) {
  constexpr int kWrites = 20;
  std::promise<void> inTurn;
  std::promise<void> waiterStarted;
  uint64_t before = 0;
  uint64_t after = 0;
  std::thread holder([&] {
    compat::InRegistrationTurn([&] {
      inTurn.set_value();
      waiterStarted.get_future().wait();
      HKEY key = nullptr;
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr);
      before = TurnCount(registry_.Dir());
      for (int i = 0; i < kWrites; ++i) {
        // Every other write changes nothing.
        const std::string value = std::to_string(i / 2);
        RegSetValueExA(key, "value", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
      }
      after = TurnCount(registry_.Dir());
      RegCloseKey(key);
      return S_OK;
    });
  });
  inTurn.get_future().wait();
  auto run = std::async(std::launch::async, [&] { return module_.RegisterServer(); });
  waiterStarted.set_value();
  holder.join();

  EXPECT_EQ(after - before, static_cast<uint64_t>(kWrites));
  EXPECT_EQ(run.get(), S_OK);
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), ExpectedRows(BuiltModulePath()));
}

// The turn's holder waits for a hive that other writers keep busy: each
// time its wait sees them finish, it raises the turn's count, so the next
// run waits for it (a holder queued behind many writers is at work), and
// both go through once the hive is free.
TEST_F(RegistrationTest, TurnHolderQueuedBehindBusyWritersIsWaitedFor) {
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "v", "before"), ERROR_SUCCESS);
  const std::string content = TempRegistry::ReadFile(registry_.MachineHive());
  HeldLockFile hive(std::filesystem::path(registry_.MachineHive()).concat(".lock"));
  ASSERT_TRUE(hive.IsHeld());
  std::promise<void> inTurn;
  auto holder = std::async(std::launch::async, [&] {
    return compat::InRegistrationTurn([&] {
      inTurn.set_value();
      return SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "mine", "mine");
    });
  });
  inTurn.get_future().wait();
  const uint64_t before = TurnCount(registry_.Dir());
  // The busy hive's writer finishes writes of its own: a new file each time.
  const std::filesystem::path temp = registry_.Dir() / "writer.tmp";
  const auto end = std::chrono::steady_clock::now() + kGuard;
  while (TurnCount(registry_.Dir()) == before && std::chrono::steady_clock::now() < end) {
    TempRegistry::WriteFile(temp, content);
    std::filesystem::rename(temp, registry_.MachineHive());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(TurnCount(registry_.Dir()), before) << "the holder's wait showed no progress";
  auto run = std::async(std::launch::async, [&] { return module_.RegisterServer(); });
  hive.Release();

  EXPECT_EQ(holder.get(), S_OK);
  EXPECT_EQ(run.get(), S_OK);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "mine").text, "mine");
  EXPECT_EQ(ClassesRows(registry_.MachineHive(), kMachineClasses), ExpectedRows(BuiltModulePath()));
}

// A lock file planted as a symbolic link, to a file or to nothing, makes
// qarn-regsvr fail with a code and words of their own that name it; the
// file it names keeps its bytes and a missing one is not made.
TEST_F(RegistrationTest, RegSvrRefusesALinkedLockFileAndNamesIt) {
  const std::string victimText = "the victim's own bytes\n";
  for (const char* lockName : {"registration.lock", "machine.hive.lock"}) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(lockName) + (dangling ? " to nothing" : " to a file"));
      const TempRegistry registry;
      const std::filesystem::path lockFile = registry.Dir() / lockName;
      const std::filesystem::path target = registry.Dir() / (dangling ? "made-by-nobody" : "victim.txt");
      if (!dangling) {
        TempRegistry::WriteFile(target, victimText);
      }
      std::filesystem::create_symlink(target, lockFile);

      const ProgramOutput run = RunProgramCapturing({QARN_REGSVR, "/s", BuiltModulePath()});

      EXPECT_EQ(run.exitCode, 5);
      EXPECT_NE(run.err.find("Return code was: 0x800702A9 (a lock file in the registry folder is a symbolic link, "
                             "which is never written through: " +
                             lockFile.string() + ")."),
                std::string::npos)
          << run.err;
      EXPECT_TRUE(std::filesystem::is_symlink(lockFile));
      if (dangling) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
      } else {
        EXPECT_EQ(TempRegistry::ReadFile(target), victimText);
      }
      EXPECT_EQ(ClassesRows(registry.MachineHive(), kMachineClasses), Rows{});
    }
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
