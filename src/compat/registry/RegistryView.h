#pragma once
// The keys as callers see them: the machine hive, the user hive, and the
// classes view, which shows the user's "Software\Classes" over the machine's
// "SOFTWARE\Classes". In the classes view a key that the user hive holds
// shadows the machine's key of the same path (its values and what is
// deleted), while subkey lists are merged; new keys go where their parent
// was found, and top-level ones to the machine.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compat/base/Types.h"
#include "compat/base/Win32Errors.h"
#include "compat/registry/RegistryHives.h"
#include "compat/registry/RegistryKey.h"

namespace qarn::compat {

enum class RegistryRoot { Machine, User, Classes };

// A key as a caller named it; resolved again on every use, so it follows
// changes that other processes make to the files.
struct KeyRef {
  RegistryRoot root = RegistryRoot::Machine;
  RegistryPath path;

  KeyRef Child(const RegistryPath& sub) const;
};

class RegistryView {
 public:
  explicit RegistryView(RegistryHives& hives) : hives_(hives) {}

  // The key, or null when it does not exist.
  const RegistryKey* Find(const KeyRef& key);
  std::optional<std::vector<std::string>> SubkeyNames(const KeyRef& key);

  LONG Create(const KeyRef& parent, const RegistryPath& sub, bool& created);
  LONG SetValue(const KeyRef& key, const std::string& name, const RegistryValue& value);
  LONG DeleteValue(const KeyRef& key, const std::string& name);
  // Empties the key of values and subkeys; the key itself stays.
  LONG Clear(const KeyRef& key);
  // Removes the key with everything below it; with `onlyIfLeaf` a key that
  // has subkeys is refused.
  LONG Remove(const KeyRef& key, bool onlyIfLeaf);

  // The hive file whose lock another writer held when a change above was
  // refused with ERROR_LOCK_VIOLATION; empty otherwise.
  const std::filesystem::path& BusyHive() const { return busyHive_; }

  // The code of the first hive that a lookup above read and found refused
  // (HiveFile::Fault); ERROR_SUCCESS when there was none.
  LONG Refusal() const { return refusal_; }

 private:
  struct Location {
    HiveId hive = HiveId::Machine;
    RegistryPath path;
    bool isRoot = false;  // a root is there even before its first write
  };

  // A hive's content, noting whether its file was refused.
  const RegistryKey& Read(HiveId id);
  std::optional<Location> Locate(const KeyRef& key);
  bool Exists(const Location& where);
  LONG Change(const Location& where, const std::function<LONG(RegistryKey&)>& change);

  RegistryHives& hives_;
  std::filesystem::path busyHive_;
  LONG refusal_ = ERROR_SUCCESS;
};

}  // namespace qarn::compat
