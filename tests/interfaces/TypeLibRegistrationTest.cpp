// Loading the type library from its module and its file, and registering it
// machine-wide and per user in a temporary registry.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compat/base/Guid.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/resources/Resources.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLib.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::test {

using namespace interfaces;
namespace {

using test::GetString;
using test::SetString;

// Kept in UTF-16 because the LoadTypeLib calls below take it that way.
const std::u16string kModule = compat::Utf8ToUtf16(QARN_TYPELIB_MODULE);
const std::string kLib = compat::FormatGuid(LIBID_QARNFgenLib);
// An IVI interface key as the IVI shared components would have written it.
const std::string kPlantedIvi = "Interface\\{47ED5184-A398-11D4-BA58-000064657374}";
// The TypeLib value under the planted key, which both registration and removal must leave
// unchanged.
const std::string kIviLibrary = "{47ED5120-A398-11D4-BA58-000064657374}";

using Library = compat::ComPtr<ITypeLib>;

// Copies the GUID out before ReleaseTLibAttr, after which attr must no longer be read.
GUID LibraryId(ITypeLib* lib) {
  TLIBATTR* attr = nullptr;
  EXPECT_EQ(lib->GetLibAttr(&attr), S_OK);
  const GUID id = attr->guid;
  lib->ReleaseTLibAttr(attr);
  return id;
}

// The same library loaded from the module's resource and from the file must hold the same number
// of types.
TEST(TypeLibLoading, FromTheModuleAndFromTheFile) {
  Library fromModule;
  ASSERT_EQ(LoadTypeLib(kModule.c_str(), fromModule.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(LibraryId(fromModule.Get()), LIBID_QARNFgenLib);
  Library fromFile;
  const std::u16string file = compat::Utf8ToUtf16(QARN_TYPELIB_FILE);
  ASSERT_EQ(LoadTypeLib(file.c_str(), fromFile.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(fromFile.Get()->GetTypeInfoCount(), fromModule.Get()->GetTypeInfoCount());
}

// A resource lookup must match both type and id, and must look only in the module it is given.
TEST(TypeLibLoading, ResourcesAreFoundInTheirOwnModuleOnly) {
  const compat::ModuleHandle module = compat::LoadModule(QARN_TYPELIB_MODULE);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(compat::FindModuleResource(module, "TYPELIB", 1).has_value());
  EXPECT_FALSE(compat::FindModuleResource(module, "TYPELIB", 2).has_value());
  EXPECT_FALSE(compat::FindModuleResource(module, "REGISTRY", 1).has_value());
  EXPECT_EQ(compat::ModulePath(module), QARN_TYPELIB_MODULE);
  // libqarncompat.so carries no resources of its own.
  const compat::ModuleHandle compatModule = compat::ModuleOfAddress(reinterpret_cast<const void*>(&LoadTypeLib));
  ASSERT_NE(compatModule, nullptr);
  EXPECT_FALSE(compat::FindModuleResource(compatModule, "TYPELIB", 1).has_value());
}

// Four kinds of path must each give TYPE_E_CANTLOADLIBRARY and leave the output null: a missing
// file, a text file, a directory, and the compat shared library, which carries no TYPELIB
// resource.
TEST(TypeLibLoading, UnreadableLibrariesAreRefused) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id in the name keeps runs that happen at the same time from sharing a file.
  const std::filesystem::path text = dir / ("qarn-not-a-typelib-" + std::to_string(::getpid()));
  test::TempRegistry::WriteFile(text, "QTLB but not really a type library");
  for (const std::string& path :
       {std::string("/nonexistent/QARNFgen.tlb"), text.string(), dir.string(), std::string(QARN_COMPAT_LIBRARY)}) {
    Library lib;
    const std::u16string wide = compat::Utf8ToUtf16(path);
    EXPECT_EQ(LoadTypeLib(wide.c_str(), lib.ReleaseAndGetAddressOf()), TYPE_E_CANTLOADLIBRARY) << path;
    EXPECT_EQ(lib.Get(), nullptr);
  }
  std::filesystem::remove(text);
  EXPECT_EQ(LoadTypeLib(kModule.c_str(), nullptr), E_INVALIDARG);
  Library lib;
  EXPECT_EQ(LoadTypeLib(nullptr, lib.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

// One registry scope: the hive, its classes root as spelled in that hive, and the matching pair of
// register and unregister functions.
struct Scope {
  const char* name;
  HKEY hive;
  const char* classes;
  HRESULT (*registerLibrary)(ITypeLib*, LPCOLESTR, LPCOLESTR) noexcept;
  HRESULT (*unregisterLibrary)(REFGUID, WORD, WORD, LCID, SYSKIND) noexcept;
};

class Registration : public ::testing::TestWithParam<Scope> {
 protected:
  // Prefixes the scope's classes root; for example, Key("TypeLib") is "SOFTWARE\\Classes\\TypeLib"
  // in the machine scope.
  std::string Key(const std::string& sub) const { return std::string(GetParam().classes) + "\\" + sub; }
  test::ReadResult Read(const std::string& sub, const char* name = nullptr) const {
    return GetString(GetParam().hive, Key(sub).c_str(), name);
  }
  // Counts a key as present only if it can be opened for reading, and closes it again.
  bool Exists(const std::string& sub) const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(GetParam().hive, Key(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  // Created anew with each test, giving it a temporary registry to write into; Dir() is that
  // registry's folder.
  test::TempRegistry registry_;
};

TEST_P(Registration, WritesTheLibraryAndItsOwnInterfacesAndRemovesExactlyThose) {
  const Scope& scope = GetParam();
  // Plants an interface key the driver does not own before registering, so the test can show that
  // neither registration nor removal touches it.
  ASSERT_EQ(SetString(scope.hive, Key(kPlantedIvi).c_str(), nullptr, "IIviDriver"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(scope.hive, Key(kPlantedIvi + "\\TypeLib").c_str(), nullptr, kIviLibrary), ERROR_SUCCESS);
  Library lib;
  // Before registration the library must not be found through the registry.
  EXPECT_EQ(LoadRegTypeLib(LIBID_QARNFgenLib, 3, 13, 0, lib.ReleaseAndGetAddressOf()), TYPE_E_LIBNOTREGISTERED);

  ASSERT_EQ(LoadTypeLib(kModule.c_str(), lib.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(scope.registerLibrary(lib.Get(), kModule.c_str(), nullptr), S_OK);

  // The version key writes the minor number in hex, so 3.13 appears as "3.d".
  const std::string version = "TypeLib\\" + kLib + "\\3.d";
  EXPECT_EQ(Read(version).text, "IVI QARNFgen 3.13 Type Library");
  EXPECT_EQ(Read(version + "\\0\\win64").text, QARN_TYPELIB_MODULE);
  EXPECT_EQ(Read(version + "\\FLAGS").text, "0");
  EXPECT_EQ(Read(version + "\\HELPDIR").text, std::filesystem::path(QARN_TYPELIB_MODULE).parent_path().string());
  // Counts the driver's own interfaces while checking each one's keys. Every other interface
  // except the planted one must have no key at all.
  int own = 0;
  for (const InterfaceInfo& iface : kInterfaces) {
    const std::string key = "Interface\\" + compat::FormatGuid(*iface.iid);
    if (iface.driverOwn) {
      ++own;
      EXPECT_EQ(Read(key).text, iface.name);
      EXPECT_EQ(Read(key + "\\TypeLib").text, kLib);
      EXPECT_EQ(Read(key + "\\TypeLib", "Version").text, "3.d");
      EXPECT_EQ(Read(key + "\\ProxyStubClsid32").text, "{00020424-0000-0000-C000-000000000046}");
    } else if (key != kPlantedIvi) {
      EXPECT_FALSE(Exists(key)) << iface.name;
    }
  }
  EXPECT_EQ(own, 14);
  EXPECT_EQ(Read(kPlantedIvi + "\\TypeLib").text, kIviLibrary);

  // Registered 3.13 serves requests for 3.0 up to 3.13 of major version 3.
  for (const auto& [major, minor, expected] :
       {std::tuple{3, 13, S_OK}, std::tuple{3, 0, S_OK}, std::tuple{3, 14, TYPE_E_LIBNOTREGISTERED},
        std::tuple{2, 0, TYPE_E_LIBNOTREGISTERED}, std::tuple{4, 0, TYPE_E_LIBNOTREGISTERED}}) {
    Library registered;
    // The major version must match exactly, and the requested minor must not exceed the registered
    // 13.
    EXPECT_EQ(LoadRegTypeLib(LIBID_QARNFgenLib, static_cast<WORD>(major), static_cast<WORD>(minor), 0,
                             registered.ReleaseAndGetAddressOf()),
              expected)
        << major << "." << minor;
  }

  // Removal must delete the library key and every key of the driver's own interfaces, and leave
  // the planted key as it was. A second removal finds nothing and reports TYPE_E_LIBNOTREGISTERED.
  ASSERT_EQ(scope.unregisterLibrary(LIBID_QARNFgenLib, 3, 13, 0, SYS_WIN64), S_OK);
  EXPECT_FALSE(Exists("TypeLib\\" + kLib));
  for (const InterfaceInfo& iface : kInterfaces) {
    if (iface.driverOwn) {
      EXPECT_FALSE(Exists("Interface\\" + compat::FormatGuid(*iface.iid))) << iface.name;
    }
  }
  EXPECT_EQ(Read(kPlantedIvi).text, "IIviDriver");
  EXPECT_EQ(Read(kPlantedIvi + "\\TypeLib").text, kIviLibrary);
  Library after;
  EXPECT_EQ(LoadRegTypeLib(LIBID_QARNFgenLib, 3, 13, 0, after.ReleaseAndGetAddressOf()), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(scope.unregisterLibrary(LIBID_QARNFgenLib, 3, 13, 0, SYS_WIN64), TYPE_E_LIBNOTREGISTERED);
}

TEST_P(Registration, TheOtherHiveIsUntouched) {
  const Scope& scope = GetParam();
  Library lib;
  ASSERT_EQ(LoadTypeLib(kModule.c_str(), lib.ReleaseAndGetAddressOf()), S_OK);
  // An explicit help directory replaces the default, which the previous test showed is the
  // module's folder.
  ASSERT_EQ(scope.registerLibrary(lib.Get(), kModule.c_str(), u"/opt/help"), S_OK);
  EXPECT_EQ(Read("TypeLib\\" + kLib + "\\3.d\\HELPDIR").text, "/opt/help");
  const bool machine = scope.hive == HKEY_LOCAL_MACHINE;
  // The two hives spell their classes root differently, so the other hive's path is built with
  // that hive's own spelling.
  const std::string other = machine ? "Software\\Classes\\TypeLib\\" + kLib : "SOFTWARE\\Classes\\TypeLib\\" + kLib;
  EXPECT_NE(GetString(machine ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, other.c_str(), nullptr).status, ERROR_SUCCESS);
}

TEST_P(Registration, AFailedRegistryWriteIsReported) {
  Library lib;
  ASSERT_EQ(LoadTypeLib(kModule.c_str(), lib.ReleaseAndGetAddressOf()), S_OK);
  // A registry folder that cannot be created.
  const std::filesystem::path blocker = registry_.Dir() / "file";
  test::TempRegistry::WriteFile(blocker, "x");
  ::setenv("QARN_REGISTRY_DIR", (blocker / "registry").c_str(), 1);
  // The failed write must surface as TYPE_E_REGISTRYACCESS instead of success.
  EXPECT_EQ(GetParam().registerLibrary(lib.Get(), kModule.c_str(), nullptr), TYPE_E_REGISTRYACCESS);
  EXPECT_EQ(GetParam().registerLibrary(nullptr, kModule.c_str(), nullptr), E_INVALIDARG);
}

// Runs every Registration test once per hive, reported as Machine and User.
INSTANTIATE_TEST_SUITE_P(Hives, Registration,
                         ::testing::Values(Scope{"Machine", HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes", &RegisterTypeLib,
                                                 &UnRegisterTypeLib},
                                           Scope{"User", HKEY_CURRENT_USER, "Software\\Classes",
                                                 &RegisterTypeLibForUser, &UnRegisterTypeLibForUser}),
                         [](const ::testing::TestParamInfo<Scope>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qarn::test
