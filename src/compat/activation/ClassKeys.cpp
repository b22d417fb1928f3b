#include "compat/activation/ClassKeys.h"

#include "compat/registry/LookupRefusal.h"
#include "compat/registry/Registry.h"

namespace qarn::compat {
namespace {

// Why the registry call just made found no string value: a hive it read was
// refused, so the value may be in the file that could not be read, or there
// is none.
LONG NoValue() {
  const LONG refusal = LastLookupRefusal();
  return refusal != ERROR_SUCCESS ? refusal : ERROR_FILE_NOT_FOUND;
}

class OpenedKey {
 public:
  explicit OpenedKey(const std::string& path) {
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) {
      status_ = NoValue();
    }
  }
  ~OpenedKey() { RegCloseKey(key_); }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;

  LONG Status() const { return status_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG status_ = ERROR_SUCCESS;
};

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

std::string ClassKeyPath(const CLSID& clsid, const char* subkey) {
  return "CLSID\\" + FormatGuid(clsid) + "\\" + subkey;
}

LONG ReadClassesDefault(const std::string& path, std::string& text) {
  const OpenedKey key(path);
  if (key.Status() != ERROR_SUCCESS) {
    return key.Status();
  }
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || !IsString(type)) {
    return NoValue();
  }
  text.assign(size, '\0');
  // Another process may change the value in between; then it is simply absent.
  if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
          ERROR_SUCCESS ||
      !IsString(type)) {
    return NoValue();
  }
  text.resize(size > 0 ? size - 1 : 0);
  return ERROR_SUCCESS;
}

}  // namespace qarn::compat
