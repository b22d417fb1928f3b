/*
 * Finds the IVI standard root folder from the environment variable when it is set and not empty.
 * Otherwise it reads the registry value in two calls, one for the size and one for the data. Any
 * failure gives an empty string.
 */
#include "compat/ivi/IviStandardRoot.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compat/base/Win32Errors.h"
#include "compat/registry/Registry.h"

namespace qarn::compat {
namespace {

class OpenKey {
 public:
  OpenKey(HKEY parent, const char* path) {
    // key_ is reset on failure, so the destructor closes only a key that was opened.
    if (RegOpenKeyExA(parent, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~OpenKey() {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY Get() const noexcept { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::string RegistryRoot() {
  const OpenKey key(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI");
  if (key.Get() == nullptr) {
    return {};
  }
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(key.Get(), "IviStandardRootDir", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) {
    return {};
  }
  std::vector<char> data(size);
  if (RegQueryValueExA(key.Get(), "IviStandardRootDir", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  // The stored data need not end in a null: strnlen stops at the first null or at the bytes read.
  return std::string(data.data(), strnlen(data.data(), std::min<std::size_t>(size, data.size())));
}

}  // namespace

std::string IviStandardRootDir() {
  const char* fromEnvironment = std::getenv("IVI_STANDARD_ROOT_DIR");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return fromEnvironment;
  }
  return RegistryRoot();
}

}  // namespace qarn::compat
