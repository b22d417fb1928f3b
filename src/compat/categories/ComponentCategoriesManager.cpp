/*
 * Implements the standard component-categories manager as one object answering for ICatInformation
 * and ICatRegister, and every call goes straight to the registry keys built by the categories
 * helpers. Queries turn the caller's catid arrays into CategoryList values and test each class by
 * probing its Implemented and Required subkeys. Enumerations build a vector inside a lambda handed
 * to MakeListEnumerator. Registration writes one key or value per catid, stops at the first Win32
 * failure and returns it as an HRESULT. Descriptions are stored as UTF-8 strings and converted to
 * and from UTF-16 at the interface.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/ComException.h"
#include "compat/categories/CategoryKeys.h"
#include "compat/categories/ComponentCategories.h"
#include "compat/categories/ListEnumerator.h"
#include "compat/registry/Registry.h"
#include "compat/text/TextConversion.h"

namespace qarn::compat {
namespace {

using categories::ClassCategoriesKey;
using categories::ClassCategoryKind;

// Fallback locale for Description, read as the value named "409".
constexpr LCID kEnglishUs = 0x0409;
// This is 128, from the szDescription array. When filling it, one place is kept for the NUL.
constexpr std::size_t kDescriptionChars = std::size(CATEGORYINFO{}.szDescription);

// The categories a caller passed: kAnyCategory sets no condition.
struct CategoryList {
  // True only for kAnyCategory. In that case ids is empty and both the implemented and the
  // required tests pass.
  bool any;
  std::span<const CATID> ids;

  // A count of 0 gives an empty list that is not any. ImplementsAny accepts it, but RequiresOnly
  // then accepts only classes with no required categories.
  static CategoryList From(ULONG count, const CATID* ids) {
    if (count == kAnyCategory) {
      return {true, {}};
    }
    if (count == 0) {
      return {false, {}};
    }
    return {false, {ids, count}};
  }
  bool Contains(const CATID& id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

// A null array is allowed only for a count of 0 or kAnyCategory, the two cases in which From
// ignores ids.
bool ValidList(ULONG count, const CATID* ids) { return count == 0 || count == kAnyCategory || ids != nullptr; }

std::string LocaleValueName(LCID lcid) {
  char name[16];
  // Lower-case hex without padding: 0x409 becomes "409" and 0x407 becomes "407".
  std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(lcid));
  return name;
}

// The description in the locale asked for, else in US English.
std::optional<std::string> Description(const CATID& catid, LCID lcid) {
  const std::string key = categories::CategoryKey(catid);
  auto text = categories::StringValue(key, LocaleValueName(lcid).c_str());
  // Falls back only when the asked-for value is missing or is not a string. When lcid is already
  // US English, both reads look up the same value.
  return text ? text : categories::StringValue(key, LocaleValueName(kEnglishUs).c_str());
}

bool ImplementsAny(const CLSID& clsid, const CategoryList& wanted) {
  // An empty implemented list sets no condition here, the same as kAnyCategory.
  if (wanted.any || wanted.ids.empty()) {
    return true;
  }
  return std::any_of(wanted.ids.begin(), wanted.ids.end(), [&](const CATID& catid) {
    // Probes one key per wanted catid and stops at the first one that exists.
    return categories::ClassesKeyExists(ClassCategoriesKey(clsid, ClassCategoryKind::Implemented) + "\\" +
                                        FormatGuid(catid));
  });
}

bool RequiresOnly(const CLSID& clsid, const CategoryList& offered) {
  if (offered.any) {
    return true;
  }
  // A class without a Required Categories key reads as requiring nothing, so it passes whatever
  // was offered.
  const auto required = categories::GuidSubkeys(ClassCategoriesKey(clsid, ClassCategoryKind::Required));
  // Every required catid must be among those offered. A class that requires A and B fails when
  // only A is offered.
  return std::all_of(required.begin(), required.end(), [&](const CATID& catid) { return offered.Contains(catid); });
}

bool IsOfCategories(const CLSID& clsid, const CategoryList& implemented, const CategoryList& required) {
  // The registry reads for the required test happen only after the implemented test passes.
  return ImplementsAny(clsid, implemented) && RequiresOnly(clsid, required);
}

HRESULT FromWin32(LONG status) { return HRESULT_FROM_WIN32(static_cast<uint32_t>(status)); }

// Runs `each` for every category of a caller's list, stopping at the first failure.
template <class Each>
HRESULT ForEachCategory(ULONG count, const CATID* ids, Each each) noexcept {
  // Checked before the loop, so a null array with a nonzero count is rejected without touching the
  // registry.
  if (count != 0 && ids == nullptr) {
    return E_INVALIDARG;
  }
  try {
    for (ULONG i = 0; i < count; ++i) {
      // each returns a Win32 status. When a later catid fails, the keys already written or deleted
      // for earlier ones stay as they are.
      const LONG status = each(ids[i]);
      if (status != ERROR_SUCCESS) {
        return FromWin32(status);
      }
    }
    return S_OK;
  } catch (...) {
    // Building paths and strings can throw std::bad_alloc; it becomes an HRESULT here instead of
    // leaving the noexcept function.
    return HResultFromCurrentException();
  }
}

class ComponentCategoriesManager : public CComObjectRoot, public ICatInformation, public ICatRegister {
 public:
  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {
        InterfaceEntry<ComponentCategoriesManager, ICatInformation>(),
        InterfaceEntry<ComponentCategoriesManager, ICatRegister>(),
    };
    return map;
  }

  HRESULT EnumCategories(LCID lcid, IEnumCATEGORYINFO** ppenumCategoryInfo) override {
    return categories::MakeListEnumerator<IEnumCATEGORYINFO, CATEGORYINFO>(
        [lcid] {
          std::vector<CATEGORYINFO> infos;
          for (const CATID& catid : categories::GuidSubkeys("Component Categories")) {
            // Each info carries the lcid that was asked for, even when its text came from the US
            // English fallback or is empty.
            CATEGORYINFO info{catid, lcid, {}};
            // A category with no description in either locale still appears, with empty text.
            const std::u16string text = Utf8ToUtf16(Description(catid, lcid).value_or(""));
            // Copies at most 127 units, so the zeroed last place stays a NUL; longer text is cut
            // off.
            std::copy_n(text.begin(), std::min(text.size(), kDescriptionChars - 1), info.szDescription);
            infos.push_back(info);
          }
          return infos;
        },
        ppenumCategoryInfo);
  }

  HRESULT GetCategoryDesc(REFCATID rcatid, LCID lcid, LPOLESTR* pszDesc) override {
    if (pszDesc == nullptr) {
      return E_POINTER;
    }
    *pszDesc = nullptr;
    try {
      // A category key that exists but has no usable description value gives CAT_E_NODESCRIPTION,
      // not CAT_E_CATIDNOEXIST.
      if (!categories::ClassesKeyExists(categories::CategoryKey(rcatid))) {
        return CAT_E_CATIDNOEXIST;
      }
      const auto text = Description(rcatid, lcid);
      if (!text) {
        return CAT_E_NODESCRIPTION;
      }
      const std::u16string wide = Utf8ToUtf16(*text);
      // The caller owns the returned text and frees it with the task allocator, as the E_POINTER
      // and null-out steps above assume.
      auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
      if (copy == nullptr) {
        return E_OUTOFMEMORY;
      }
      std::copy(wide.begin(), wide.end(), copy);
      copy[wide.size()] = u'\0';
      *pszDesc = copy;
      return S_OK;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

  HRESULT EnumClassesOfCategories(ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired,
                                  const CATID rgcatidReq[], IEnumCLSID** ppenumClsid) override {
    // Both lists are checked here because the filtering lambda does not check pointers itself.
    if (!ValidList(cImplemented, rgcatidImpl) || !ValidList(cRequired, rgcatidReq)) {
      return E_INVALIDARG;
    }
    const auto implemented = CategoryList::From(cImplemented, rgcatidImpl);
    const auto required = CategoryList::From(cRequired, rgcatidReq);
    return categories::MakeListEnumerator<IEnumCLSID, CLSID>(
        [&] {
          // Starts from every GUID-named subkey of CLSID and drops the classes that fail the
          // tests. Each class costs one series of key probes.
          auto classes = categories::GuidSubkeys("CLSID");
          std::erase_if(classes, [&](const CLSID& clsid) { return !IsOfCategories(clsid, implemented, required); });
          return classes;
        },
        ppenumClsid);
  }

  HRESULT IsClassOfCategories(REFCLSID rclsid, ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired,
                              const CATID rgcatidReq[]) override {
    if (!ValidList(cImplemented, rgcatidImpl) || !ValidList(cRequired, rgcatidReq)) {
      return E_INVALIDARG;
    }
    try {
      // S_FALSE is a success code that means no match, so callers must compare with S_OK rather
      // than use SUCCEEDED.
      return IsOfCategories(rclsid, CategoryList::From(cImplemented, rgcatidImpl),
                            CategoryList::From(cRequired, rgcatidReq))
                 ? S_OK
                 : S_FALSE;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

  HRESULT EnumImplCategoriesOfClass(REFCLSID rclsid, IEnumCATID** ppenumCatid) override {
    return EnumClassCategories(rclsid, ClassCategoryKind::Implemented, ppenumCatid);
  }

  HRESULT EnumReqCategoriesOfClass(REFCLSID rclsid, IEnumCATID** ppenumCatid) override {
    return EnumClassCategories(rclsid, ClassCategoryKind::Required, ppenumCatid);
  }

  HRESULT RegisterCategories(ULONG cCategories, CATEGORYINFO rgCategoryInfo[]) override {
    if (cCategories != 0 && rgCategoryInfo == nullptr) {
      return E_INVALIDARG;
    }
    try {
      // Each entry writes one string value, named by its locale, under the category's key,
      // creating the key when it is missing. Registering again with another lcid adds a value
      // beside the first instead of replacing it.
      for (const CATEGORYINFO& info : std::span(rgCategoryInfo, cCategories)) {
        const OLECHAR* text = info.szDescription;
        // The scan for the end stops at the first NUL or after kDescriptionChars units, whichever
        // comes first.
        const std::u16string_view description(text, std::find(text, text + kDescriptionChars, u'\0') - text);
        const LONG status = categories::SetStringValue(categories::CategoryKey(info.catid),
                                                       LocaleValueName(info.lcid).c_str(), Utf16ToUtf8(description));
        if (status != ERROR_SUCCESS) {
          return FromWin32(status);
        }
      }
      return S_OK;
    } catch (...) {
      return HResultFromCurrentException();
    }
  }

  HRESULT UnRegisterCategories(ULONG cCategories, CATID rgcatid[]) override {
    return ForEachCategory(cCategories, rgcatid, [](const CATID& catid) {
      // Removes the whole category key together with every locale's description. A catid that was
      // never registered still succeeds.
      return categories::DeleteClassesTree(categories::CategoryKey(catid));
    });
  }

  HRESULT RegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) override {
    return RegisterClassCategories(rclsid, ClassCategoryKind::Implemented, cCategories, rgcatid);
  }
  HRESULT UnRegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) override {
    return UnRegisterClassCategories(rclsid, ClassCategoryKind::Implemented, cCategories, rgcatid);
  }
  HRESULT RegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) override {
    return RegisterClassCategories(rclsid, ClassCategoryKind::Required, cCategories, rgcatid);
  }
  HRESULT UnRegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) override {
    return UnRegisterClassCategories(rclsid, ClassCategoryKind::Required, cCategories, rgcatid);
  }

 private:
  // A class without that list key gives an empty list, because GuidSubkeys reads a missing key as
  // empty.
  static HRESULT EnumClassCategories(REFCLSID clsid, ClassCategoryKind kind, IEnumCATID** out) noexcept {
    return categories::MakeListEnumerator<IEnumCATID, CATID>(
        [&] { return categories::GuidSubkeys(ClassCategoriesKey(clsid, kind)); }, out);
  }

  static HRESULT RegisterClassCategories(REFCLSID clsid, ClassCategoryKind kind, ULONG count,
                                         const CATID* ids) noexcept {
    return ForEachCategory(count, ids, [&](const CATID& catid) {
      // Creates CLSID\{clsid}\<kind> Categories\{catid}, and RegCreateKeyExA makes the missing
      // parent keys on the way.
      return categories::CreateClassesKey(ClassCategoriesKey(clsid, kind) + "\\" + FormatGuid(catid));
    });
  }

  // Also removes the class's list key once it is empty, as registration
  // tools expect after an uninstall.
  static HRESULT UnRegisterClassCategories(REFCLSID clsid, ClassCategoryKind kind, ULONG count,
                                           const CATID* ids) noexcept {
    const HRESULT hr = ForEachCategory(count, ids, [&](const CATID& catid) {
      // Removing a catid the class never had succeeds, because DeleteClassesTree treats a missing
      // key as already done.
      return categories::DeleteClassesTree(ClassCategoriesKey(clsid, kind) + "\\" + FormatGuid(catid));
    });
    try {
      const std::string list = ClassCategoriesKey(clsid, kind);
      // Runs only when every deletion succeeded and no GUID-named subkey remains. The result of
      // RegDeleteKeyA is ignored, so the call still returns the deletions' result.
      if (SUCCEEDED(hr) && categories::ClassesKeyExists(list) && categories::GuidSubkeys(list).empty()) {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, list.c_str());
      }
    } catch (...) {
      return HResultFromCurrentException();
    }
    return hr;
  }
};

}  // namespace

HRESULT CreateStdComponentCategoriesMgr(REFIID riid, void** ppv) noexcept {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  CComObjectNoLock<ComponentCategoriesManager>* manager = nullptr;
  // The AddRef before QueryInterface and the Release after it balance each other. On success the
  // only remaining reference is the one QueryInterface gave the caller.
  HRESULT hr = CComObjectNoLock<ComponentCategoriesManager>::CreateInstance(&manager);
  if (FAILED(hr) || manager == nullptr) {
    // A success that yields no object is reported as E_UNEXPECTED rather than as success.
    return FAILED(hr) ? hr : E_UNEXPECTED;
  }
  manager->AddRef();
  hr = manager->QueryInterface(riid, ppv);
  manager->Release();
  return hr;
}

}  // namespace qarn::compat
