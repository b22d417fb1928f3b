/*
 * Parses a script into roots, opens the key each root names, and walks the key tree depth first:
 * RegisterKey creates a key, sets its values and recurses into its subkeys, while UnregisterKey
 * deletes a whole tree or, for a NoRemove key, only its listed values and subkeys. Registry
 * results stay as LONG status codes through the walk. The first failure stops everything, and Run
 * turns it into an HRESULT. The process-wide per-user flag is kept apart from each Registrar's own
 * perUser_, which is what Run uses.
 */
#include "compat/registrar/Registrar.h"

#include <atomic>
#include <optional>
#include <utility>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/registrar/RegistrarScript.h"
#include "compat/registry/AsciiNoCase.h"
#include "compat/registry/Registry.h"

namespace qarn::compat {
namespace {

// Atomic so that any thread may set or read it without a lock.
std::atomic<bool> perUserRegistration{false};

// Closes its key when it leaves scope, so each early return in the walkers still closes what was
// opened. Copying is deleted so that a key is closed only once.
class KeyHandle {
 public:
  KeyHandle() = default;
  explicit KeyHandle(HKEY key) : key_(key) {}
  ~KeyHandle() {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;

  HKEY Get() const { return key_; }
  // Hands out the address for a Reg*Ex out parameter without closing a key already held, so it is
  // only used on an empty handle.
  HKEY* Put() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

// Both codes mean "nothing there", so removing something already gone counts as done.
bool IsMissing(LONG status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

// For example, ERROR_ACCESS_DENIED (5) becomes HRESULT_FROM_WIN32(5), which is 0x80070005.
HRESULT FromStatus(LONG status) {
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<uint32_t>(status));
}

// A number is written as a 4-byte REG_DWORD. A text is written as REG_SZ with its terminating NUL
// counted, hence size() + 1.
LONG SetValue(HKEY key, const std::string& name, const ScriptValue& value) {
  if (value.isNumber) {
    return RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                          sizeof value.number);
  }
  return RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                        static_cast<DWORD>(value.text.size() + 1));
}

// Declared ahead because RegisterKey and RegisterKeys call each other, as do the two unregister
// functions.
LONG RegisterKeys(HKEY parent, const std::vector<ScriptKey>& keys);
LONG UnregisterKeys(HKEY parent, const std::vector<ScriptKey>& keys);

LONG RegisterKey(HKEY parent, const ScriptKey& key) {
  // The old tree goes first, so no stale values or subkeys survive. A key already missing is fine,
  // and any other failure stops before anything is created.
  if (key.flag == KeyFlag::ForceRemove) {
    const LONG removed = RegDeleteTreeA(parent, key.name.c_str());
    if (removed != ERROR_SUCCESS && !IsMissing(removed)) {
      return removed;
    }
  }
  KeyHandle handle;
  // RegCreateKeyExA also opens an existing key, so registering twice just overwrites the values.
  LONG status = RegCreateKeyExA(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                handle.Put(), nullptr);
  if (status == ERROR_SUCCESS && key.defaultValue) {
    status = SetValue(handle.Get(), {}, *key.defaultValue);
  }
  // After the first failed write, the rest are skipped and status carries that first failure.
  for (const auto& [name, value] : key.values) {
    if (status == ERROR_SUCCESS) {
      status = SetValue(handle.Get(), name, value);
    }
  }
  // Subkeys are written only once this key and all its values succeeded.
  return status == ERROR_SUCCESS ? RegisterKeys(handle.Get(), key.subkeys) : status;
}

LONG UnregisterKey(HKEY parent, const ScriptKey& key) {
  // Both None and ForceRemove remove the whole tree; only NoRemove keeps the key itself.
  if (key.flag != KeyFlag::NoRemove) {
    const LONG status = RegDeleteTreeA(parent, key.name.c_str());
    return IsMissing(status) ? ERROR_SUCCESS : status;
  }
  KeyHandle handle;
  // A missing NoRemove key has nothing left to clear, so this counts as success.
  const LONG opened = RegOpenKeyExA(parent, key.name.c_str(), 0, KEY_ALL_ACCESS, handle.Put());
  if (opened != ERROR_SUCCESS) {
    return IsMissing(opened) ? ERROR_SUCCESS : opened;
  }
  // Only the values the script lists are deleted; other values of the key stay.
  for (const auto& value : key.values) {
    const LONG status = RegDeleteValueA(handle.Get(), value.first.c_str());
    if (status != ERROR_SUCCESS && !IsMissing(status)) {
      return status;
    }
  }
  return UnregisterKeys(handle.Get(), key.subkeys);
}

// Stops at the first failing key, and keys written before it stay.
LONG RegisterKeys(HKEY parent, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& key : keys) {
    if (const LONG status = RegisterKey(parent, key); status != ERROR_SUCCESS) {
      return status;
    }
  }
  return ERROR_SUCCESS;
}

LONG UnregisterKeys(HKEY parent, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& key : keys) {
    if (const LONG status = UnregisterKey(parent, key); status != ERROR_SUCCESS) {
      return status;
    }
  }
  return ERROR_SUCCESS;
}

// The key a root of the script stands for, opened (created where needed).
LONG OpenRoot(std::string_view name, bool perUser, KeyHandle& out) {
  const auto is = [name](std::string_view shortName, std::string_view longName) {
    return AsciiEqualNoCase(name, shortName) || AsciiEqualNoCase(name, longName);
  };
  HKEY hive = nullptr;
  const char* path = nullptr;
  if (is("HKCR", "HKEY_CLASSES_ROOT")) {
    hive = perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    path = perUser ? "Software\\Classes" : "SOFTWARE\\Classes";
  } else if (is("HKLM", "HKEY_LOCAL_MACHINE")) {
    hive = HKEY_LOCAL_MACHINE;
  } else if (is("HKCU", "HKEY_CURRENT_USER")) {
    hive = HKEY_CURRENT_USER;
  } else {
    return ERROR_BADKEY;
  }
  if (path == nullptr) {
    return RegOpenKeyExA(hive, nullptr, 0, KEY_ALL_ACCESS, out.Put());
  }
  return RegCreateKeyExA(hive, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, out.Put(), nullptr);
}

}  // namespace

// A later replacement with the same name overwrites the earlier one.
void Registrar::AddReplacement(std::string name, std::string value) {
  replacements_.insert_or_assign(std::move(name), std::move(value));
}

// The catch turns any exception, such as a failed allocation while parsing, into an HRESULT so
// that noexcept holds.
HRESULT Registrar::Register(std::string_view script) const noexcept {
  try {
    return Run(script, true);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

HRESULT Registrar::Unregister(std::string_view script) const noexcept {
  try {
    return Run(script, false);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

HRESULT Registrar::Run(std::string_view script, bool registering) const {
  // The whole script is parsed before the first registry call.
  const std::optional<std::vector<ScriptRoot>> roots = ParseRegistrarScript(script, replacements_);
  if (!roots) {
    return E_INVALIDARG;
  }
  // Roots run in script order, and the first failure returns at once, leaving later roots
  // untouched.
  for (const ScriptRoot& root : *roots) {
    KeyHandle handle;
    LONG status = OpenRoot(root.name, perUser_, handle);
    if (status == ERROR_SUCCESS) {
      status = registering ? RegisterKeys(handle.Get(), root.keys) : UnregisterKeys(handle.Get(), root.keys);
    }
    if (status != ERROR_SUCCESS) {
      return FromStatus(status);
    }
  }
  return S_OK;
}

void SetPerUserRegistration(bool perUser) noexcept { perUserRegistration = perUser; }

bool PerUserRegistration() noexcept { return perUserRegistration; }

}  // namespace qarn::compat
