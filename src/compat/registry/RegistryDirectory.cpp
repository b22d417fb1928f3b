/*
 * Picks the hive folder from the environment: QARN_REGISTRY_DIR made absolute, else an absolute
 * XDG_CONFIG_HOME, else the home folder from HOME or the password database. Unset and empty
 * variables both count as missing.
 */
#include "compat/registry/RegistryDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qarn::compat {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && *value != '\0') ? value : nullptr;
}

std::filesystem::path HomeDirectory() {
  if (const char* home = Variable("HOME")) {
    return home;
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path RegistryDirectory() {
  std::error_code error;
  if (const char* dir = Variable("QARN_REGISTRY_DIR")) {
    // If absolute() fails, it sets error and returns an empty path, which means no folder.
    return std::filesystem::absolute(dir, error);
  }
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (const char* config = Variable("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return std::filesystem::path(config) / "qarn" / "registry";
  }
  const std::filesystem::path home = HomeDirectory();
  // An empty or relative home gives no folder, never one relative to the working directory.
  if (home.is_absolute()) {
    return home / ".config" / "qarn" / "registry";
  }
  return {};
}

}  // namespace qarn::compat
