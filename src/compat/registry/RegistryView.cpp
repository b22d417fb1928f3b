/*
 * Resolves caller-named keys to a hive and path, then reads or changes them there. Locate tries
 * candidate locations in order, the user's classes path before the machine's, and takes the first
 * that exists. Reads go through Read, which records the first refused hive in refusal_. Every
 * write goes through Change, which looks the key up again inside HiveFile::Update and records a
 * hive whose lock was busy in busyHive_. Keys are located anew on each call.
 */
#include "compat/registry/RegistryView.h"

#include <set>

#include "compat/base/Win32Errors.h"

namespace qarn::compat {
namespace {

const RegistryPath kMachineClasses{"SOFTWARE", "Classes"};
const RegistryPath kUserClasses{"Software", "Classes"};

RegistryPath Join(const RegistryPath& head, const RegistryPath& tail) {
  RegistryPath path = head;
  path.insert(path.end(), tail.begin(), tail.end());
  return path;
}

}  // namespace

KeyRef KeyRef::Child(const RegistryPath& sub) const { return KeyRef{root, Join(path, sub)}; }

const RegistryKey& RegistryView::Read(HiveId id) {
  HiveFile& hive = hives_.Hive(id);
  const RegistryKey& content = hive.Content();
  // Only the first refusal is kept; later reads never overwrite it.
  if (refusal_ == ERROR_SUCCESS) {
    refusal_ = hive.Fault();
  }
  return content;
}

bool RegistryView::Exists(const Location& where) {
  return where.isRoot || FindKey(Read(where.hive), where.path) != nullptr;
}

std::optional<RegistryView::Location> RegistryView::Locate(const KeyRef& key) {
  std::vector<Location> candidates;
  if (key.root == RegistryRoot::Classes) {
    // An empty classes path gets no user candidate, so the classes root always resolves to the
    // machine's SOFTWARE\Classes. That location counts as a root, which exists before its first
    // write.
    if (!key.path.empty()) {
      candidates.push_back({HiveId::User, Join(kUserClasses, key.path)});
    }
    candidates.push_back({HiveId::Machine, Join(kMachineClasses, key.path), key.path.empty()});
  } else {
    const HiveId hive = key.root == RegistryRoot::Machine ? HiveId::Machine : HiveId::User;
    candidates.push_back({hive, key.path, key.path.empty()});
  }
  for (Location& where : candidates) {
    if (Exists(where)) {
      return std::move(where);
    }
  }
  return std::nullopt;
}

const RegistryKey* RegistryView::Find(const KeyRef& key) {
  // A root that Locate accepts but that has never been written is absent from the tree; it reads
  // as this empty key rather than null.
  static const RegistryKey kEmpty;
  const std::optional<Location> where = Locate(key);
  if (!where) {
    return nullptr;
  }
  const RegistryKey* found = FindKey(Read(where->hive), where->path);
  return found != nullptr ? found : &kEmpty;
}

std::optional<std::vector<std::string>> RegistryView::SubkeyNames(const KeyRef& key) {
  if (!Locate(key)) {
    return std::nullopt;
  }
  // Names are merged without regard to case. When both hives hold a name, the user hive's spelling
  // is kept, because it is inserted first.
  std::set<std::string, AsciiLessNoCase> names;
  const auto collect = [&](HiveId hive, const RegistryPath& path) {
    if (const RegistryKey* found = FindKey(Read(hive), path)) {
      for (const auto& entry : found->subkeys) {
        names.insert(entry.first);
      }
    }
  };
  if (key.root == RegistryRoot::Classes) {
    collect(HiveId::User, Join(kUserClasses, key.path));
    collect(HiveId::Machine, Join(kMachineClasses, key.path));
  } else {
    collect(key.root == RegistryRoot::Machine ? HiveId::Machine : HiveId::User, key.path);
  }
  return std::vector<std::string>(names.begin(), names.end());
}

LONG RegistryView::Change(const Location& where, const std::function<LONG(RegistryKey&)>& change) {
  HiveFile& hive = hives_.Hive(where.hive);
  const LONG status = hive.Update([&](RegistryKey& root) {
    // Looked up again under the file lock: another process may have
    // removed the key since it was located.
    RegistryKey* key = where.isRoot ? &CreateKey(root, where.path) : FindKey(root, where.path);
    return key != nullptr ? change(*key) : ERROR_KEY_DELETED;
  });
  if (status == ERROR_LOCK_VIOLATION) {
    busyHive_ = hive.File();
  }
  return status;
}

LONG RegistryView::Create(const KeyRef& parent, const RegistryPath& sub, bool& created) {
  const std::optional<Location> where = Locate(parent);
  if (!where) {
    return ERROR_KEY_DELETED;
  }
  // Reset only once the parent was located, so a failed update reports false. When Locate fails,
  // created is left untouched.
  created = false;
  return Change(*where, [&](RegistryKey& key) {
    CreateKey(key, sub, &created);
    return ERROR_SUCCESS;
  });
}

LONG RegistryView::SetValue(const KeyRef& key, const std::string& name, const RegistryValue& value) {
  const std::optional<Location> where = Locate(key);
  if (!where) {
    return ERROR_KEY_DELETED;
  }
  return Change(*where, [&](RegistryKey& found) {
    found.values[name] = value;
    return ERROR_SUCCESS;
  });
}

LONG RegistryView::DeleteValue(const KeyRef& key, const std::string& name) {
  const std::optional<Location> where = Locate(key);
  if (!where) {
    return ERROR_KEY_DELETED;
  }
  return Change(
      *where, [&](RegistryKey& found) { return found.values.erase(name) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
}

LONG RegistryView::Clear(const KeyRef& key) {
  const std::optional<Location> where = Locate(key);
  if (!where) {
    return ERROR_KEY_DELETED;
  }
  return Change(*where, [](RegistryKey& found) {
    found = RegistryKey();
    return ERROR_SUCCESS;
  });
}

LONG RegistryView::Remove(const KeyRef& key, bool onlyIfLeaf) {
  std::optional<Location> where = Locate(key);
  // A root cannot be removed and gives ERROR_ACCESS_DENIED. A key found nowhere gives
  // ERROR_FILE_NOT_FOUND, where the other writers answer ERROR_KEY_DELETED.
  if (!where || where->isRoot) {
    return where ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  }
  // The change runs on the parent. For Software\A the location becomes Software with isRoot
  // cleared, so a parent that has vanished yields ERROR_KEY_DELETED instead of being recreated.
  const std::string name = where->path.back();
  where->path.pop_back();
  where->isRoot = false;
  return Change(*where, [&](RegistryKey& parent) {
    const auto found = parent.subkeys.find(name);
    if (found == parent.subkeys.end()) {
      return ERROR_FILE_NOT_FOUND;
    }
    if (onlyIfLeaf && !found->second.subkeys.empty()) {
      return ERROR_ACCESS_DENIED;
    }
    parent.subkeys.erase(found);
    return ERROR_SUCCESS;
  });
}

}  // namespace qarn::compat
