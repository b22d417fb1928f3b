#pragma once
// The registry: Win32-style functions over two file-backed hives.
//
// Names are narrow UTF-8 texts (the "A" functions; the process code page is
// UTF-8) and compare without regard to ASCII case. HKEY_LOCAL_MACHINE is the
// machine hive, HKEY_CURRENT_USER the user hive, and HKEY_CLASSES_ROOT shows
// the user's "Software\Classes" over the machine's "SOFTWARE\Classes". The
// hives are the files "machine.hive" and "user.hive" in the folder
// qarn::compat::RegistryDirectory() names; every change replaces its file
// atomically, and changes made by other processes are seen on the next call.
// A change waits its turn while other writers are at the same hive; it fails
// with ERROR_LOCK_VIOLATION only after 10 s (kLockStallBound) in which that
// hive stayed locked elsewhere and no writer there finished (a write that
// changed nothing counts as finished too).
// Only keys and values are kept: no classes, security or write times.
// Every function returns a Win32 error code (compat/base/Win32Errors.h).

#include <cstdint>

#include "compat/base/Export.h"
#include "compat/base/Types.h"
#include "compat/base/Win32Errors.h"
#include "compat/registry/RegistryDirectory.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

// Value types. String types are stored without their terminator and read
// back with one; any other type is kept as the bytes given.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Access rights of an opened key. The ones not listed here are accepted and ignored.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM DELETE = 0x00010000;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

extern "C" {

// Creates the key and the keys above it, or opens it when it exists. Only
// REG_OPTION_NON_VOLATILE is supported; class and security are ignored.
QARN_COMPAT_API LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                                     REGSAM access, void* security, PHKEY result, DWORD* disposition);
// A null or empty subKey opens the key itself again.
QARN_COMPAT_API LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
QARN_COMPAT_API LONG RegCloseKey(HKEY key);

// A null or empty name is the key's default value.
QARN_COMPAT_API LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                                    DWORD size);
// With data null, *size receives the size needed; with a buffer too small the
// result is ERROR_MORE_DATA and *size the size needed.
QARN_COMPAT_API LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                                      DWORD* size);
QARN_COMPAT_API LONG RegDeleteValueA(HKEY key, const char* valueName);

// Subkeys in ASCII-case-insensitive order. *nameSize counts characters with
// the terminator on the way in and without it on the way out. Keys keep no
// class or write time: a class buffer receives the empty text and
// lastWriteTime is left untouched.
QARN_COMPAT_API LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* keyClass,
                                   DWORD* classSize, void* lastWriteTime);

// Deletes the subkey with everything below it; a null subKey empties the key
// itself of values and subkeys.
QARN_COMPAT_API LONG RegDeleteTreeA(HKEY key, const char* subKey);
// Deletes a subkey that has no subkeys of its own.
QARN_COMPAT_API LONG RegDeleteKeyA(HKEY key, const char* subKey);

// Maps a predefined key to another open key for the rest of the process (or
// back, with a null newKey), as per-user registration does with
// HKEY_CLASSES_ROOT.
QARN_COMPAT_API LONG RegOverridePredefKey(HKEY key, HKEY newKey);

}  // extern "C"

namespace qarn::compat {

// Makes the next call reread both hive files even if they seem unchanged.
QARN_COMPAT_API void ReloadRegistry();

}  // namespace qarn::compat
