// Registration of the driver module in a temporary registry folder: the
// exact rows of the two scripts, machine and per user, replacement of the
// class key, what unregistration keeps, and module paths that look like
// script syntax.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registry/HiveFormat.h"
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
