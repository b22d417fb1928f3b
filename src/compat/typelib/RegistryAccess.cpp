/*
 * Provides the text operations that type-library registration uses over the ANSI registry calls.
 * Each operation opens its key into an OpenKey, so the handle is closed on every return. Writes
 * join a ClassesRoot path to the subkey, while reads, enumeration and deletion take a hive and a
 * full subkey path.
 */
#include "compat/typelib/RegistryAccess.h"

namespace qarn::compat::typelib {
namespace {

// Copies are deleted, so a handle is never closed twice.
class OpenKey {
 public:
  OpenKey() = default;
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool SetText(const ClassesRoot& root, const std::string& subKey, const char* valueName, const std::string& text) {
  OpenKey key;
  // For example, kUserClasses with "TypeLib" writes under "Software\Classes\TypeLib" of
  // HKEY_CURRENT_USER.
  const std::string path = std::string(root.path) + "\\" + subKey;
  if (RegCreateKeyExA(root.hive, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Out(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size counts the terminating NUL, so a three-character text stores 4 bytes.
  return RegSetValueExA(key.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

std::optional<std::string> ReadText(HKEY hive, const std::string& subKey, const char* valueName) {
  OpenKey key;
  if (RegOpenKeyExA(hive, subKey.c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  // The first query learns only type and size; other value types are refused before any buffer is
  // made.
  if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  std::string text(size, '\0');
  if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The string is cut to the size the second query reports, then trailing NULs are dropped, so a
  // stored "abc" plus NUL reads back as "abc".
  text.resize(std::min<std::size_t>(size, text.size()));
  while (!text.empty() && text.back() == '\0') {
    text.pop_back();
  }
  return text;
}

std::vector<std::string> SubkeyNames(HKEY hive, const std::string& subKey) {
  std::vector<std::string> names;
  OpenKey key;
  if (RegOpenKeyExA(hive, subKey.c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
    return names;
  }
  // Runs from index 0 until a call fails, which ends the list. length is reset on each pass
  // because the call overwrites it.
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

bool DeleteTree(HKEY hive, const std::string& subKey) {
  const LONG result = RegDeleteTreeA(hive, subKey.c_str());
  // An absent key counts as already deleted.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

void DeleteIfEmpty(HKEY hive, const std::string& subKey) {
  OpenKey key;
  if (RegOpenKeyExA(hive, subKey.c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
    return;
  }
  char name[256];
  DWORD length = sizeof name;
  DWORD valueSize = 0;
  // Emptiness rests on two probes: subkey index 0 does not enumerate and the default value cannot
  // be queried. The result of the delete is ignored.
  const bool hasSubkey =
      RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  const bool hasDefault = RegQueryValueExA(key.Get(), nullptr, nullptr, nullptr, nullptr, &valueSize) == ERROR_SUCCESS;
  if (!hasSubkey && !hasDefault) {
    RegDeleteKeyA(hive, subKey.c_str());
  }
}

}  // namespace qarn::compat::typelib
