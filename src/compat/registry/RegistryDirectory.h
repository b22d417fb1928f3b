#pragma once
// Where the hive files live: $QARN_REGISTRY_DIR, else
// $XDG_CONFIG_HOME/qarn/registry, else ~/.config/qarn/registry.

#include <filesystem>

#include "compat/base/Export.h"

namespace qarn::compat {

// Absolute, or empty when no folder can be found at all.
QARN_COMPAT_API std::filesystem::path RegistryDirectory();

}  // namespace qarn::compat
