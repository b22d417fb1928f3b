#pragma once
// The in-memory tree of one hive.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compat/base/Export.h"
#include "compat/registry/AsciiNoCase.h"

namespace qarn::compat {

// Limits that keep a hive (and a hostile hive file) bounded.
inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;

// A value: its type code and its bytes. String types keep their text without
// the terminating NUL.
struct RegistryValue {
  uint32_t type = 0;
  std::string data;

  bool operator==(const RegistryValue&) const = default;
};

// A key: named values (the empty name is the default value) and subkeys.
// Names keep the case they were created with and are found regardless of it.
struct RegistryKey {
  std::map<std::string, RegistryValue, AsciiLessNoCase> values;
  std::map<std::string, RegistryKey, AsciiLessNoCase> subkeys;

  bool operator==(const RegistryKey&) const = default;
};

// Key names from a hive root down, without separators.
using RegistryPath = std::vector<std::string>;

QARN_COMPAT_API const RegistryKey* FindKey(const RegistryKey& root, const RegistryPath& path);
QARN_COMPAT_API RegistryKey* FindKey(RegistryKey& root, const RegistryPath& path);

// Finds or creates every key along the path; `created` tells whether the last
// one is new.
QARN_COMPAT_API RegistryKey& CreateKey(RegistryKey& root, const RegistryPath& path, bool* created = nullptr);

// Splits "A\B\C" into its names. The empty text is the key itself; an empty
// name, a name that is too long or a path that is too deep gives false.
QARN_COMPAT_API bool ParseKeyPath(std::string_view text, RegistryPath& path);

QARN_COMPAT_API bool IsValidKeyName(std::string_view name);

}  // namespace qarn::compat
