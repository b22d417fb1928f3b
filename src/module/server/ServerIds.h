#pragma once
// The ids the module registers: the coclass, its type library and the AppID
// (fixed once in the interface description).

#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::module {

inline constexpr const CLSID& kServerClassId = CLSID_QARNFgen;
inline constexpr const GUID& kServerLibraryId = LIBID_QARNFgenLib;
inline constexpr const GUID& kServerAppId = APPID_QARNFgenLib;
inline constexpr WORD kLibraryMajor = 3;
inline constexpr WORD kLibraryMinor = 13;

}  // namespace qarn::module
