/*
 * SetString creates any missing keys on the path and stores the value with its terminator;
 * GetString opens the key, asks once for the type and size, then reads into a buffer of exactly
 * that size. Both close the key they opened and hand back the first status that was not
 * ERROR_SUCCESS.
 */
#pragma once
// Short ways to write and read one string value, for registry tests.

#include <string>

#include "compat/registry/Registry.h"

namespace qarn::test {

inline LONG SetString(HKEY root, const char* path, const char* name, const std::string& value, DWORD type = REG_SZ) {
  HKEY key = nullptr;
  LONG status =
      RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  return status;
}

struct ReadResult {
  LONG status = ERROR_SUCCESS;
  std::string text;
  DWORD type = REG_NONE;
};

inline ReadResult GetString(HKEY root, const char* path, const char* name) {
  ReadResult result;
  HKEY key = nullptr;
  result.status = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
  if (result.status != ERROR_SUCCESS) {
    return result;
  }
  // The first query passes no buffer and only fills in the type and the size needed.
  DWORD size = 0;
  result.status = RegQueryValueExA(key, name, nullptr, &result.type, nullptr, &size);
  if (result.status == ERROR_SUCCESS) {
    std::string buffer(size, '\0');
    result.status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
    // Taking c_str() cuts at the first NUL, so the stored terminator does not end up in text.
    result.text = buffer.c_str();
  }
  RegCloseKey(key);
  return result;
}

}  // namespace qarn::test
