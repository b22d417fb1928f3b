#pragma once
// Loading and registering type libraries.
//
// LoadTypeLib takes either a serialised type library file (recognised by its
// contents, parsed and never executed) or a module: a module is loaded the
// way activation loads it (once per path, never unloaded, so its static
// initialisers run) and its resource TYPELIB 1 is read. A library that
// cannot be read or is damaged gives TYPE_E_CANTLOADLIBRARY, and so does a
// path that names no regular file (a FIFO, a device), at once.
//
// Registration writes, under the machine's classes (SOFTWARE\Classes of
// HKEY_LOCAL_MACHINE) or the user's (Software\Classes of HKEY_CURRENT_USER):
//   TypeLib\{libid}\MAJOR.MINOR (hexadecimal) = help string
//     0\win64 = the library's path, FLAGS = "0", HELPDIR = the help folder
//   Interface\{iid} for each interface the library itself defines
//     = name; ProxyStubClsid32, TypeLib = {libid} with Version MAJOR.MINOR
// Interfaces the library only refers to (imported ones) are never written or
// removed. LoadRegTypeLib reads the merged classes view (user over machine).

#include <cstdint>
#include <span>

#include "compat/base/Export.h"
#include "compat/base/HResults.h"
#include "compat/typelib/TypeInfo.h"

QARN_COMPAT_API HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** ppTLib) noexcept;
// The registered library of the same major version whose minor version is at
// least the one asked (the highest such); TYPE_E_LIBNOTREGISTERED otherwise.
QARN_COMPAT_API HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** ppTLib) noexcept;
QARN_COMPAT_API HRESULT RegisterTypeLib(ITypeLib* typeLib, LPCOLESTR fullPath, LPCOLESTR helpDir) noexcept;
QARN_COMPAT_API HRESULT RegisterTypeLibForUser(ITypeLib* typeLib, LPCOLESTR fullPath, LPCOLESTR helpDir) noexcept;
QARN_COMPAT_API HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind) noexcept;
QARN_COMPAT_API HRESULT UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor, LCID lcid,
                                                 SYSKIND syskind) noexcept;

namespace qarn::compat {

// A library from serialised bytes (copied); the reader behind LoadTypeLib.
QARN_COMPAT_API HRESULT LoadTypeLibFromBytes(std::span<const uint8_t> bytes, ITypeLib** ppTLib) noexcept;

}  // namespace qarn::compat
