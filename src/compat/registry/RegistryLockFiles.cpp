/*
 * Names a registry folder's lock files. Each hive's lock file is derived from that hive's file by
 * HiveFile::LockFileOf, and the registration turn's lock file has a fixed name in the folder.
 */
#include "compat/registry/RegistryLockFiles.h"

#include "compat/registry/HiveFile.h"
#include "compat/registry/RegistryHives.h"

namespace qarn::compat {

std::filesystem::path RegistrationLockFile(const std::filesystem::path& dir) { return dir / "registration.lock"; }

std::vector<std::filesystem::path> RegistryLockFiles(const std::filesystem::path& dir) {
  return {HiveFile::LockFileOf(RegistryHives::FileOf(dir, HiveId::Machine)),
          HiveFile::LockFileOf(RegistryHives::FileOf(dir, HiveId::User)), RegistrationLockFile(dir)};
}

}  // namespace qarn::compat
