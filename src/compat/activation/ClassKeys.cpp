#include "compat/activation/ClassKeys.h"

#include "compat/registry/Registry.h"

namespace qarn::compat {
namespace {

class OpenedKey {
 public:
  explicit OpenedKey(const std::string& path) {
    status_ = RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key_);
  }
  ~OpenedKey() { RegCloseKey(key_); }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;

  bool IsOpen() const { return status_ == ERROR_SUCCESS; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG status_ = ERROR_SUCCESS;
};

}  // namespace

std::string ClassKeyPath(const CLSID& clsid, const char* subkey) {
  return "CLSID\\" + FormatGuid(clsid) + "\\" + subkey;
}

std::optional<std::string> ReadClassesDefault(const std::string& path) {
  const OpenedKey key(path);
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (!key.IsOpen() || RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  std::string text(size, '\0');
  // Another process may change the value in between; then it is simply absent.
  if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  text.resize(size > 0 ? size - 1 : 0);
  return text;
}

}  // namespace qarn::compat
