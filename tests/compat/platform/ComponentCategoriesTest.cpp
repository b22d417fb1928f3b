/*
 * Tests the component categories manager through its two interfaces against a temporary registry.
 * Each test starts COM in the multithreaded apartment, creates the manager as ICatInformation and
 * queries ICatRegister from that same object. Classes are marked with categories through the
 * register side, or by writing keys directly, and then read back through the information side.
 * Enumerators are drained one CLSID at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/categories/ComponentCategories.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "compat/registry/Registry.h"

namespace {

using qarn::compat::ComPtr;
using qarn::compat::FormatGuid;

// Three category IDs that differ only in their first fields, so each test can tell them apart.
constexpr CATID kColour = {0x11111111, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CATID kShape = {0x22222222, 0x0002, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CATID kSize = {0x33333333, 0x0003, 0x0003, {1, 2, 3, 4, 5, 6, 7, 8}};

// Test class IDs that differ only in Data1: ClassNumber(3) has Data1 0xC1A55003. The expected
// lists follow ascending n, which is also the order the tests register them in.
constexpr CLSID ClassNumber(uint32_t n) { return {0xC1A55000 + n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}; }

class ComponentCategories : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test runs without both interface pointers.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation,
                               reinterpret_cast<void**>(information_.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(information_.As(&register_), S_OK);
  }
  // Both pointers are released before CoUninitialize, so their Release calls run while COM is
  // still started.
  void TearDown() override {
    information_.Reset();
    register_.Reset();
    CoUninitialize();
  }

  void Implement(const CLSID& clsid, std::vector<CATID> categories) {
    ASSERT_EQ(register_->RegisterClassImplCategories(clsid, static_cast<ULONG>(categories.size()), categories.data()),
              S_OK);
  }

  // Uses EXPECT rather than ASSERT because it returns a value. If the enumerator is not made,
  // classes stays null, the loop never runs and an empty list comes back.
  std::vector<CLSID> ClassesOf(ULONG implementedCount, const CATID* implemented, ULONG requiredCount,
                               const CATID* required) {
    ComPtr<IEnumCLSID> classes;
    EXPECT_EQ(information_->EnumClassesOfCategories(implementedCount, implemented, requiredCount, required,
                                                    classes.ReleaseAndGetAddressOf()),
              S_OK);
    std::vector<CLSID> found;
    CLSID next{};
    while (classes && classes->Next(1, &next, nullptr) == S_OK) {
      found.push_back(next);
    }
    return found;
  }

  // Declared first, so it is built before the COM pointers and destroyed after them.
  qarn::test::TempRegistry registry_;
  ComPtr<ICatInformation> information_;
  ComPtr<ICatRegister> register_;
};

TEST_F(ComponentCategories, ClassesAreFoundByImplementedCategoryAndTheirRequirements) {
  Implement(ClassNumber(1), {kColour});
  Implement(ClassNumber(2), {kColour, kShape});
  Implement(ClassNumber(3), {kShape});
  Implement(ClassNumber(4), {kColour});
  // Class 4 now requires kSize, which decides whether the queries below include it.
  ASSERT_EQ(register_->RegisterClassReqCategories(ClassNumber(4), 1, const_cast<CATID*>(&kSize)), S_OK);

  // No required categories are passed, so a class with any requirement, class 4 here, is left out.
  EXPECT_EQ(ClassesOf(1, &kColour, 0, nullptr), (std::vector{ClassNumber(1), ClassNumber(2)}));
  // kAnyCategory as the required count ignores requirements, so class 4 appears.
  EXPECT_EQ(ClassesOf(1, &kColour, kAnyCategory, nullptr),
            (std::vector{ClassNumber(1), ClassNumber(2), ClassNumber(4)}));
  // Passing kSize meets class 4's requirement. Classes 1 and 2 require nothing, so they stay in
  // the list.
  EXPECT_EQ(ClassesOf(1, &kColour, 1, &kSize), (std::vector{ClassNumber(1), ClassNumber(2), ClassNumber(4)}));
  EXPECT_EQ(ClassesOf(1, &kSize, 0, nullptr), std::vector<CLSID>{});
  EXPECT_EQ(information_->IsClassOfCategories(ClassNumber(3), 1, &kShape, 0, nullptr), S_OK);
  EXPECT_EQ(information_->IsClassOfCategories(ClassNumber(3), 1, &kColour, 0, nullptr), S_FALSE);
  // A nonzero count with a null array is refused rather than read.
  EXPECT_EQ(information_->EnumClassesOfCategories(2, nullptr, 0, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ComponentCategories, TheRegistryKeyAloneMakesAClassImplementACategory) {
  const std::string key = "CLSID\\" + FormatGuid(ClassNumber(7)) + "\\Implemented Categories\\" + FormatGuid(kShape);
  // Writes the default value of the key directly under HKEY_CLASSES_ROOT, without going through
  // ICatRegister.
  ASSERT_EQ(qarn::test::SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, ""), ERROR_SUCCESS);
  EXPECT_EQ(ClassesOf(1, &kShape, 0, nullptr), std::vector{ClassNumber(7)});

  Implement(ClassNumber(8), {kShape});
  // Registration through ICatRegister lands under HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
  const std::string written =
      "SOFTWARE\\Classes\\CLSID\\" + FormatGuid(ClassNumber(8)) + "\\Implemented Categories\\" + FormatGuid(kShape);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, written.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
}

TEST_F(ComponentCategories, EnumeratorHandsOutBatchesAndEndsWithSFalse) {
  for (uint32_t n = 1; n <= 5; ++n) {
    Implement(ClassNumber(n), {kColour});
  }
  ComPtr<IEnumCLSID> classes;
  ASSERT_EQ(information_->EnumClassesOfCategories(1, &kColour, 0, nullptr, classes.ReleaseAndGetAddressOf()), S_OK);
  // Registered after the enumerator was made: not seen by it.
  Implement(ClassNumber(6), {kColour});

  CLSID batch[2]{};
  ULONG fetched = 0;
  EXPECT_EQ(classes->Next(2, batch, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(batch[1], ClassNumber(2));

  ComPtr<IEnumCLSID> clone;
  ASSERT_EQ(classes->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  // Skip(2) passes classes 3 and 4. The Next that follows wants 2 but finds only class 5, so it
  // returns S_FALSE with fetched 1.
  EXPECT_EQ(classes->Skip(2), S_OK);
  EXPECT_EQ(classes->Next(2, batch, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(batch[0], ClassNumber(5));
  EXPECT_EQ(classes->Next(2, batch, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(classes->Skip(1), S_FALSE);
  // A null fetched pointer is accepted only when one item is asked for, as in the calls to clone
  // below.
  EXPECT_EQ(classes->Next(2, batch, nullptr), E_POINTER);

  // The clone keeps the position it was cloned at, after two items, whatever the original did
  // since.
  EXPECT_EQ(clone->Next(1, batch, nullptr), S_OK);
  EXPECT_EQ(batch[0], ClassNumber(3));
  EXPECT_EQ(clone->Reset(), S_OK);
  EXPECT_EQ(clone->Next(1, batch, nullptr), S_OK);
  EXPECT_EQ(batch[0], ClassNumber(1));
}

TEST_F(ComponentCategories, UnregisteringRemovesTheCategoryAndTheEmptyList) {
  Implement(ClassNumber(1), {kColour, kShape});
  CATID colour = kColour;
  ASSERT_EQ(register_->UnRegisterClassImplCategories(ClassNumber(1), 1, &colour), S_OK);
  EXPECT_EQ(ClassesOf(1, &kColour, 0, nullptr), std::vector<CLSID>{});
  EXPECT_EQ(ClassesOf(1, &kShape, 0, nullptr), std::vector{ClassNumber(1)});

  CATID shape = kShape;
  ASSERT_EQ(register_->UnRegisterClassImplCategories(ClassNumber(1), 1, &shape), S_OK);
  const std::string list = "CLSID\\" + FormatGuid(ClassNumber(1)) + "\\Implemented Categories";
  HKEY opened = nullptr;
  // Removing the last category also removes the empty "Implemented Categories" key.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, list.c_str(), 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
  // Removing what is not there is no failure.
  EXPECT_EQ(register_->UnRegisterClassImplCategories(ClassNumber(1), 1, &shape), S_OK);
}

TEST_F(ComponentCategories, CategoryDescriptionsByLocale) {
  CATEGORYINFO info{kColour, 0x0409, u"Colour things"};
  ASSERT_EQ(register_->RegisterCategories(1, &info), S_OK);
  CATEGORYINFO german{kColour, 0x0407, u"Farbige Dinge"};
  ASSERT_EQ(register_->RegisterCategories(1, &german), S_OK);

  LPOLESTR text = nullptr;
  ASSERT_EQ(information_->GetCategoryDesc(kColour, 0x0407, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Farbige Dinge");
  CoTaskMemFree(text);
  // A locale with no description of its own still gets one; here it is the 0x0409 text.
  ASSERT_EQ(information_->GetCategoryDesc(kColour, 0x040C, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Colour things");
  CoTaskMemFree(text);
  EXPECT_EQ(information_->GetCategoryDesc(kShape, 0x0409, &text), CAT_E_CATIDNOEXIST);

  ComPtr<IEnumCATEGORYINFO> all;
  // The enumerator gives each category's description in the requested locale.
  ASSERT_EQ(information_->EnumCategories(0x0407, all.ReleaseAndGetAddressOf()), S_OK);
  CATEGORYINFO read{};
  ASSERT_EQ(all->Next(1, &read, nullptr), S_OK);
  EXPECT_EQ(read.catid, kColour);
  EXPECT_EQ(std::u16string(read.szDescription), u"Farbige Dinge");
  EXPECT_EQ(all->Next(1, &read, nullptr), S_FALSE);

  CATID colour = kColour;
  ASSERT_EQ(register_->UnRegisterCategories(1, &colour), S_OK);
  // UnRegisterCategories removes the category's descriptions in every locale.
  EXPECT_EQ(information_->GetCategoryDesc(kColour, 0x0409, &text), CAT_E_CATIDNOEXIST);
}

}  // namespace
