#pragma once

// The IVI standard root folder (where the shared components keep their data
// and stylesheets): IVI_STANDARD_ROOT_DIR when it is set and not empty,
// else the value "IviStandardRootDir" of HKEY_LOCAL_MACHINE\SOFTWARE\IVI
// (string or expandable string, used unexpanded); empty when neither.

#include <string>

#include "compat/base/Export.h"

namespace qarn::compat {

QARN_COMPAT_API std::string IviStandardRootDir();

}  // namespace qarn::compat
