/*
 * Walks, grows and parses paths in a hive's key tree. FindKey descends one subkey map per name,
 * CreateKey inserts any missing names on the way down, and ParseKeyPath turns backslash-separated
 * text into the path both of them take.
 */
#include "compat/registry/RegistryKey.h"

namespace qarn::compat {

const RegistryKey* FindKey(const RegistryKey& root, const RegistryPath& path) {
  const RegistryKey* key = &root;
  for (const std::string& name : path) {
    const auto found = key->subkeys.find(name);
    if (found == key->subkeys.end()) {
      return nullptr;
    }
    key = &found->second;
  }
  return key;
}

RegistryKey* FindKey(RegistryKey& root, const RegistryPath& path) {
  // The const walk does the work; the cast is sound because root, and so every key below it, came
  // in non-const.
  return const_cast<RegistryKey*>(FindKey(static_cast<const RegistryKey&>(root), path));
}

RegistryKey& CreateKey(RegistryKey& root, const RegistryPath& path, bool* created) {
  RegistryKey* key = &root;
  bool isNew = false;
  for (const std::string& name : path) {
    const auto [where, inserted] = key->subkeys.try_emplace(name);
    // Only the last step's result is kept. For A\B where A exists and B is new, created ends true;
    // an empty path leaves it false.
    isNew = inserted;
    key = &where->second;
  }
  if (created != nullptr) {
    *created = isNew;
  }
  return *key;
}

bool IsValidKeyName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxKeyNameLength && name.find('\\') == std::string_view::npos;
}

bool ParseKeyPath(std::string_view text, RegistryPath& path) {
  path.clear();
  if (text.empty()) {
    return true;
  }
  while (true) {
    const std::size_t separator = text.find('\\');
    const std::string_view name = text.substr(0, separator);
    // The depth check comes before the push, so exactly kMaxKeyDepth names pass and one more
    // fails. A leading, trailing or doubled backslash yields an empty name, which fails.
    if (!IsValidKeyName(name) || path.size() == kMaxKeyDepth) {
      return false;
    }
    path.emplace_back(name);
    if (separator == std::string_view::npos) {
      return true;
    }
    text.remove_prefix(separator + 1);
  }
}

}  // namespace qarn::compat
