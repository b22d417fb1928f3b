#pragma once
// The few registry operations type-library registration needs, over the
// Win32-style registry calls, with keys closed on every path.

#include <optional>
#include <string>
#include <vector>

#include "compat/registry/Registry.h"

namespace qarn::compat::typelib {

// Where classes are written: the machine's or the current user's.
struct ClassesRoot {
  HKEY hive;
  const char* path;  // "SOFTWARE\\Classes" or "Software\\Classes"
};

inline const ClassesRoot kMachineClasses{HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes"};
inline const ClassesRoot kUserClasses{HKEY_CURRENT_USER, "Software\\Classes"};

// Creates root\subKey (and the keys above it) and sets one text value ("" is the default).
bool SetText(const ClassesRoot& root, const std::string& subKey, const char* valueName, const std::string& text);
// A text value of the key under an open hive or predefined key; nothing when absent.
std::optional<std::string> ReadText(HKEY hive, const std::string& subKey, const char* valueName);
// Names of the key's subkeys; empty when the key is absent.
std::vector<std::string> SubkeyNames(HKEY hive, const std::string& subKey);
// Deletes the key with everything below it; true when it is gone.
bool DeleteTree(HKEY hive, const std::string& subKey);
// Deletes the key when it has no subkeys and no values left.
void DeleteIfEmpty(HKEY hive, const std::string& subKey);

}  // namespace qarn::compat::typelib
