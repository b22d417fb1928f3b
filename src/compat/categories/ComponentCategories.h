#pragma once
// Component categories: classes say in the registry which categories they
// implement or require, and clients ask for the classes of a category.
//
// A class implements a category when the key
// HKEY_CLASSES_ROOT\CLSID\{clsid}\Implemented Categories\{catid} exists, and
// requires one when ...\Required Categories\{catid} exists. A category's
// descriptions are the values of HKEY_CLASSES_ROOT\Component Categories\{catid},
// each named by its locale id in hexadecimal ("409"). The manager,
// CLSID_StdComponentCategoriesMgr, is served by this layer itself without a
// registry entry; it reads the registry on every call, so enumerators show
// the classes registered when they were made.

#include "compat/base/Export.h"
#include "compat/base/Guid.h"
#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

using CATID = GUID;
using REFCATID = const CATID&;

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

// Enumerators hand out copies; Next answers S_OK when it filled all celt
// places and S_FALSE when fewer were left (pceltFetched may be null only
// for celt 1).
struct IEnumGUID : IUnknown {
  virtual HRESULT Next(ULONG celt, GUID* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumGUID** ppenum) = 0;
};
using IEnumCLSID = IEnumGUID;
using IEnumCATID = IEnumGUID;

struct IEnumCATEGORYINFO : IUnknown {
  virtual HRESULT Next(ULONG celt, CATEGORYINFO* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumCATEGORYINFO** ppenum) = 0;
};

// A count of kAnyCategory ((ULONG)-1) in the class queries ignores that list.
// EnumClassesOfCategories gives the classes that implement at least one of
// the rgcatidImpl categories and require none outside rgcatidReq.
struct ICatInformation : IUnknown {
  virtual HRESULT EnumCategories(LCID lcid, IEnumCATEGORYINFO** ppenumCategoryInfo) = 0;
  virtual HRESULT GetCategoryDesc(REFCATID rcatid, LCID lcid, LPOLESTR* pszDesc) = 0;
  virtual HRESULT EnumClassesOfCategories(ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired,
                                          const CATID rgcatidReq[], IEnumCLSID** ppenumClsid) = 0;
  virtual HRESULT IsClassOfCategories(REFCLSID rclsid, ULONG cImplemented, const CATID rgcatidImpl[], ULONG cRequired,
                                      const CATID rgcatidReq[]) = 0;
  virtual HRESULT EnumImplCategoriesOfClass(REFCLSID rclsid, IEnumCATID** ppenumCatid) = 0;
  virtual HRESULT EnumReqCategoriesOfClass(REFCLSID rclsid, IEnumCATID** ppenumCatid) = 0;
};

struct ICatRegister : IUnknown {
  virtual HRESULT RegisterCategories(ULONG cCategories, CATEGORYINFO rgCategoryInfo[]) = 0;
  virtual HRESULT UnRegisterCategories(ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT RegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT UnRegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT RegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT UnRegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
};

inline constexpr ULONG kAnyCategory = static_cast<ULONG>(-1);

// A category without an entry under "Component Categories"; one without a
// description in the locale asked for (nor in US English).
inline constexpr HRESULT CAT_E_CATIDNOEXIST = qarn::compat::ToHResult(0x80040160);
inline constexpr HRESULT CAT_E_NODESCRIPTION = qarn::compat::ToHResult(0x80040161);

inline constexpr IID IID_IEnumGUID = {0x0002E000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IEnumCLSID = IID_IEnumGUID;
inline constexpr IID IID_IEnumCATID = IID_IEnumGUID;
inline constexpr IID IID_IEnumCATEGORYINFO = {
    0x0002E011, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ICatRegister = {0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ICatInformation = {
    0x0002E013, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr CLSID CLSID_StdComponentCategoriesMgr = {
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

QARN_INTERFACE_ID(IEnumGUID, IID_IEnumGUID)
QARN_INTERFACE_ID(IEnumCATEGORYINFO, IID_IEnumCATEGORYINFO)
QARN_INTERFACE_ID(ICatRegister, IID_ICatRegister)
QARN_INTERFACE_ID(ICatInformation, IID_ICatInformation)

namespace qarn::compat {

// A new component-categories manager asked for riid (what creating
// CLSID_StdComponentCategoriesMgr gives).
QARN_COMPAT_API HRESULT CreateStdComponentCategoriesMgr(REFIID riid, void** ppv) noexcept;

}  // namespace qarn::compat
