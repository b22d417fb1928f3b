// The exported registry functions: argument checks, then one locked step on
// the handle table and the view.

#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

#include "compat/registry/HiveFile.h"
#include "compat/registry/KeyHandles.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/LookupRefusal.h"
#include "compat/registry/Registry.h"
#include "compat/registry/RegistryView.h"
#include "compat/registry/TurnProgress.h"

using qarn::compat::HiveFile;
using qarn::compat::KeyHandles;
using qarn::compat::KeyRef;
using qarn::compat::LockWait;
using qarn::compat::OpenKey;
using qarn::compat::RegistryHives;
using qarn::compat::RegistryPath;
using qarn::compat::RegistryValue;
using qarn::compat::RegistryView;
using qarn::compat::TurnProgress;

namespace {

struct RegistryState {
  std::mutex mutex;
  RegistryHives hives;
  KeyHandles handles;
};

// Never destroyed, so calls made while the process exits still find it.
RegistryState& State() {
  static auto* const state = new RegistryState();
  return *state;
}

// Runs one call under the registry's lock; no exception leaves it. A call
// refused because another writer holds a hive's lock file names that hive;
// one that read a refused hive notes so (LookupRefusal.h).
template <typename Call>
LONG LockedOnce(Call& call, std::filesystem::path& busyHive) {
  LONG status = ERROR_SUCCESS;
  LONG refusal = ERROR_SUCCESS;
  try {
    RegistryState& state = State();
    const std::lock_guard lock(state.mutex);
    RegistryView view(state.hives);
    status = call(state.handles, view);
    busyHive = view.BusyHive();
    refusal = view.Refusal();
  } catch (const std::bad_alloc&) {
    status = ERROR_OUTOFMEMORY;
  } catch (...) {
    status = ERROR_GEN_FAILURE;
  }
  qarn::compat::NoteLookupRefusal(refusal);
  return status;
}

// True while a write refused at the busy hive should be tried again. A
// registration turn held by this thread shows its waiters each sign of the
// hive's holders moving on: it is queued, not stopped.
bool KeepWaitingFor(LockWait& wait, const std::filesystem::path& busyHive) noexcept {
  try {
    const bool keepWaiting = wait.KeepWaiting({HiveFile::LockFileOf(busyHive)}, {busyHive});
    if (wait.SawProgress()) {
      TurnProgress::Show();
    }
    return keepWaiting;
  } catch (...) {
    return false;  // out of memory: the write stays refused
  }
}

// A write whose hive's lock file is held elsewhere changed nothing; it is
// tried again while the holders of that lock keep finishing, waiting
// without the registry's lock so that other threads read and write
// meanwhile.
template <typename Call>
LONG Locked(Call&& call) {
  LockWait wait;
  for (;;) {
    std::filesystem::path busyHive;
    const LONG status = LockedOnce(call, busyHive);
    if (status != ERROR_LOCK_VIOLATION || busyHive.empty() || !KeepWaitingFor(wait, busyHive)) {
      return status;
    }
    LockWait::Pause();
  }
}

// The key behind a handle, when the handle is known and grants `needed`.
LONG Resolve(const KeyHandles& handles, HKEY handle, REGSAM needed, KeyRef& key) {
  const std::optional<OpenKey> open = handles.Get(handle);
  if (!open) {
    return ERROR_INVALID_HANDLE;
  }
  if ((open->access & needed) != needed) {
    return ERROR_ACCESS_DENIED;
  }
  key = open->key;
  return ERROR_SUCCESS;
}

// The key behind a handle and a subkey path below it, leaving room for the
// classes prefix in the hive.
LONG ResolveSubkey(const KeyHandles& handles, HKEY handle, REGSAM needed, const char* text, KeyRef& key,
                   RegistryPath& sub) {
  if (const LONG status = Resolve(handles, handle, needed, key); status != ERROR_SUCCESS) {
    return status;
  }
  const bool ok = qarn::compat::ParseKeyPath(text != nullptr ? text : "", sub) &&
                  key.path.size() + sub.size() + 2 <= qarn::compat::kMaxKeyDepth;
  return ok ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

bool ParseValueName(const char* text, std::string& name) {
  name = text != nullptr ? text : "";
  return name.size() <= qarn::compat::kMaxValueNameLength;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

RegistryValue MakeValue(DWORD type, const BYTE* data, DWORD size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  if (bytes == nullptr) {
    return RegistryValue{type, {}};  // no data: an empty value
  }
  if (IsStringType(type)) {
    // The text ends at the first NUL, like a C string passed with its size.
    return RegistryValue{type, std::string(bytes, strnlen(bytes, size))};
  }
  return RegistryValue{type, std::string(bytes, size)};
}

LONG CopyValueOut(const RegistryValue& value, DWORD* type, BYTE* data, DWORD* size) {
  const std::size_t needed = value.data.size() + (IsStringType(value.type) ? 1 : 0);
  if (type != nullptr) {
    *type = value.type;
  }
  if (size == nullptr) {
    return ERROR_SUCCESS;
  }
  const bool fits = *size >= needed;
  *size = static_cast<DWORD>(needed);
  if (data == nullptr) {
    return ERROR_SUCCESS;
  }
  if (!fits) {
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, value.data.data(), value.data.size());
  if (IsStringType(value.type)) {
    data[value.data.size()] = 0;
  }
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* /*keyClass*/, DWORD options, REGSAM access,
                     void* /*security*/, PHKEY result, DWORD* disposition) {
  if (result == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *result = nullptr;
  if (subKey == nullptr || reserved != 0 || options != REG_OPTION_NON_VOLATILE) {
    return ERROR_INVALID_PARAMETER;
  }
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef parent;
    RegistryPath sub;
    bool created = false;
    LONG status = ResolveSubkey(handles, key, KEY_CREATE_SUB_KEY, subKey, parent, sub);
    status = status != ERROR_SUCCESS ? status : view.Create(parent, sub, created);
    if (status == ERROR_SUCCESS) {
      *result = handles.Add(OpenKey{parent.Child(sub), access});
      if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
      }
    }
    return status;
  });
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  if (result == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *result = nullptr;
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef parent;
    RegistryPath sub;
    const LONG status = ResolveSubkey(handles, key, 0, subKey, parent, sub);
    if (status != ERROR_SUCCESS) {
      return status;
    }
    KeyRef child = parent.Child(sub);
    if (view.Find(child) == nullptr) {
      return ERROR_FILE_NOT_FOUND;
    }
    *result = handles.Add(OpenKey{std::move(child), access});
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  return Locked([&](KeyHandles& handles, RegistryView&) { return handles.Close(key); });
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
  std::string name;
  if ((data == nullptr && size != 0) || !ParseValueName(valueName, name)) {
    return ERROR_INVALID_PARAMETER;
  }
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef target;
    const LONG status = Resolve(handles, key, KEY_SET_VALUE, target);
    return status != ERROR_SUCCESS ? status : view.SetValue(target, name, MakeValue(type, data, size));
  });
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
  std::string name;
  if (reserved != nullptr || (data != nullptr && size == nullptr) || !ParseValueName(valueName, name)) {
    return ERROR_INVALID_PARAMETER;
  }
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef target;
    if (const LONG status = Resolve(handles, key, KEY_QUERY_VALUE, target); status != ERROR_SUCCESS) {
      return status;
    }
    const qarn::compat::RegistryKey* found = view.Find(target);
    if (found == nullptr) {
      return ERROR_KEY_DELETED;
    }
    const auto value = found->values.find(name);
    return value == found->values.end() ? ERROR_FILE_NOT_FOUND : CopyValueOut(value->second, type, data, size);
  });
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  std::string name;
  if (!ParseValueName(valueName, name)) {
    return ERROR_INVALID_PARAMETER;
  }
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef target;
    const LONG status = Resolve(handles, key, KEY_SET_VALUE, target);
    return status != ERROR_SUCCESS ? status : view.DeleteValue(target, name);
  });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* keyClass,
                   DWORD* classSize, void* /*lastWriteTime*/) {
  if (name == nullptr || nameSize == nullptr || reserved != nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef target;
    if (const LONG status = Resolve(handles, key, KEY_ENUMERATE_SUB_KEYS, target); status != ERROR_SUCCESS) {
      return status;
    }
    const std::optional<std::vector<std::string>> names = view.SubkeyNames(target);
    if (!names) {
      return ERROR_KEY_DELETED;
    }
    if (index >= names->size()) {
      return ERROR_NO_MORE_ITEMS;
    }
    const std::string& found = (*names)[index];
    if (found.size() >= *nameSize) {
      return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = static_cast<DWORD>(found.size());
    if (keyClass != nullptr && classSize != nullptr && *classSize > 0) {
      keyClass[0] = '\0';
    }
    if (classSize != nullptr) {
      *classSize = 0;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteTreeA(HKEY key, const char* subKey) {
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef parent;
    RegistryPath sub;
    const LONG status =
        ResolveSubkey(handles, key, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, subKey, parent, sub);
    if (status != ERROR_SUCCESS) {
      return status;
    }
    return sub.empty() ? view.Clear(parent) : view.Remove(parent.Child(sub), false);
  });
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  if (subKey == nullptr || *subKey == '\0') {
    return ERROR_INVALID_PARAMETER;
  }
  return Locked([&](KeyHandles& handles, RegistryView& view) {
    KeyRef parent;
    RegistryPath sub;
    const LONG status = ResolveSubkey(handles, key, 0, subKey, parent, sub);
    return status != ERROR_SUCCESS ? status : view.Remove(parent.Child(sub), true);
  });
}

LONG RegOverridePredefKey(HKEY key, HKEY newKey) {
  return Locked([&](KeyHandles& handles, RegistryView&) { return handles.Override(key, newKey); });
}

}  // extern "C"

namespace qarn::compat {

void ReloadRegistry() {
  Locked([](KeyHandles&, RegistryView&) {
    State().hives.Forget();
    return ERROR_SUCCESS;
  });
}

}  // namespace qarn::compat
