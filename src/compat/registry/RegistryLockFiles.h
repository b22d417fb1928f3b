#pragma once
// The lock files of a registry folder: one beside each hive, which its
// writers take turns at, and the registration turn's. They must stay while
// programs use the registry: each holds the count of finished writes that
// waiters watch, and builds before the folder mark (FolderMark.h) exclude
// each other only through them.

#include <filesystem>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

// The registration turn's lock file in the registry folder `dir`.
std::filesystem::path RegistrationLockFile(const std::filesystem::path& dir);

// Every lock file of the registry folder `dir`: the machine hive's, the
// user hive's, then the registration turn's.
QARN_COMPAT_API std::vector<std::filesystem::path> RegistryLockFiles(const std::filesystem::path& dir);

}  // namespace qarn::compat
