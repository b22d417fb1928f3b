#pragma once
// Reading class registrations from HKEY_CLASSES_ROOT.

#include <optional>
#include <string>

#include "compat/base/Guid.h"

namespace qarn::compat {

// "CLSID\{...}\<subkey>".
std::string ClassKeyPath(const CLSID& clsid, const char* subkey);

// The default value of HKEY_CLASSES_ROOT\<path>, when the key exists and the
// value is a string.
std::optional<std::string> ReadClassesDefault(const std::string& path);

}  // namespace qarn::compat
