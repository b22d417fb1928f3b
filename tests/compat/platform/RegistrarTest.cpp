// The registration-script runner on its own: syntax, replacements, values,
// and what each key flag does on registration and unregistration.

#include <gtest/gtest.h>

#include <string>

#include "compat/base/HResults.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registrar/Registrar.h"
#include "compat/registrar/ThreadLocale.h"
#include "compat/registry/Registry.h"

namespace qarn::test {
namespace {

using compat::Registrar;

// Each test gets a TempRegistry of its own, so every hive starts absent; the syntax tests check
// that the machine hive file is never made.
class RegistrarTest : public ::testing::Test {
 protected:
  // Registrar(false) maps HKCR to HKLM\SOFTWARE\Classes, as the flags test reads it back. The NAME
  // text holds a quote, a percent sign, braces and "= s", so any test using it shows whether a
  // replacement is taken as text or parsed as script.
  Registrar MachineRegistrar() const {
    Registrar registrar(false);
    registrar.AddReplacement("NAME", "it's 50% {x} = s 'y'");
    return registrar;
  }

  TempRegistry registry_;
};

struct BadScript {
  const char* name;
  const char* script;
};

// Each BadScript runs as its own case; its name becomes the case's name through the generator
// below.
class RegistrarSyntaxTest : public RegistrarTest, public ::testing::WithParamInterface<BadScript> {};

// A parse failure must give E_INVALIDARG before any write, so the hive file is not even created.
TEST_P(RegistrarSyntaxTest, MalformedScriptWritesNothing) {
  EXPECT_EQ(MachineRegistrar().Register(GetParam().script), E_INVALIDARG);
  EXPECT_FALSE(std::filesystem::exists(registry_.MachineHive()));
}

INSTANTIATE_TEST_SUITE_P(Scripts, RegistrarSyntaxTest,
                         ::testing::Values(BadScript{"UnclosedBrace", "HKCR { A { B }"},
                                           BadScript{"UnclosedQuote", "HKCR { 'A }"},
                                           BadScript{"UnknownReplacement", "HKCR { '%OTHER%' }"},
                                           BadScript{"UnclosedReplacement", "HKCR { '%NAME' }"},
                                           BadScript{"UnknownValueType", "HKCR { A = x 'v' }"},
                                           BadScript{"BadNumber", "HKCR { A = d '12z' }"},
                                           BadScript{"ValueWithoutName", "HKCR { A { val = s 'v' } }"},
                                           BadScript{"KeyOutsideRoot", "A = s 'v'"}),
                         [](const auto& info) { return std::string(info.param.name); });

// "HKXX { A }" is well formed, so the failure comes from the registry (ERROR_BADKEY) and not from
// the parser's E_INVALIDARG.
TEST_F(RegistrarTest, UnknownRootIsARegistryFailure) {
  EXPECT_EQ(MachineRegistrar().Register("HKXX { A }"), HRESULT_FROM_WIN32(ERROR_BADKEY));
}

TEST_F(RegistrarTest, ReplacementsAndQuotesBecomeTextNeverScript) {
  // Traced: 'a''b %% %NAME%' gives a'b, then one %, then NAME's text unparsed; "val 'N'" makes a
  // named value, and d '0x10' is read as hex, giving the DWORD 16.
  ASSERT_EQ(MachineRegistrar().Register("HKLM { 'Top' = s 'a''b %% %NAME%' { val 'N' = d '0x10' } }"), S_OK);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "Top", nullptr).text, "a'b % it's 50% {x} = s 'y'");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Top", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD number = 0;
  DWORD size = sizeof number;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "N", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 16u);
}

TEST_F(RegistrarTest, FlagsDecideWhatRegistrationReplacesAndUnregistrationKeeps) {
  // NoRemove keeps Parent on unregistration but not its value Shared; ForceRemove drops Child's
  // whole subtree before writing it; Plain has no flag.
  constexpr const char* kScript =
      "HKCR { NoRemove Parent { val Shared = s 'v' ForceRemove Child = s 'c' { Leaf = s 'l' } } Plain = s 'p' }";
  const Registrar registrar = MachineRegistrar();
  // Stale shows what ForceRemove deletes; Sibling, which the script never names, shows what
  // unregistration leaves.
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent\\Child\\Stale", nullptr, "old"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent\\Sibling", nullptr, "kept"), ERROR_SUCCESS);

  ASSERT_EQ(registrar.Register(kScript), S_OK);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent\\Child\\Stale", nullptr).status,
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent\\Child\\Leaf", nullptr).text, "l");
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent", "Shared").text, "v");

  // Unregistration removes Shared, Child and Plain, but Parent stays, and so does Sibling below
  // it.
  ASSERT_EQ(registrar.Unregister(kScript), S_OK);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent", "Shared").status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent\\Child", nullptr).status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Plain", nullptr).status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Parent\\Sibling", nullptr).text, "kept");
}

TEST_F(RegistrarTest, PerUserClassesRootIsTheUsersClasses) {
  // Registrar(true) sends the full HKEY_CLASSES_ROOT name to HKCU\Software\Classes, and nothing
  // reaches the machine hive.
  ASSERT_EQ(Registrar(true).Register("HKEY_CLASSES_ROOT { Mine = s 'u' }"), S_OK);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Classes\\Mine", nullptr).text, "u");
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Mine", nullptr).status, ERROR_FILE_NOT_FOUND);
}

TEST(ThreadLocale, ScopeRestoresTheThreadsLocale) {
  // The locale set here, before the scope, is the one the thread must have again once the scope
  // ends.
  ASSERT_TRUE(SetThreadLocale(0x0407));
  {
    const compat::ThreadLocaleScope scope(GetSystemDefaultLCID());
    EXPECT_EQ(GetThreadLocale(), GetSystemDefaultLCID());
  }
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
}

}  // namespace
}  // namespace qarn::test
