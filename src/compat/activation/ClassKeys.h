#pragma once
// Reading class registrations from HKEY_CLASSES_ROOT.

#include <string>

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

namespace qarn::compat {

// "CLSID\{...}\<subkey>".
std::string ClassKeyPath(const CLSID& clsid, const char* subkey);

// The default value of HKEY_CLASSES_ROOT\<path> into `text`: ERROR_SUCCESS
// when the key exists and the value is a string. Without one,
// ERROR_FILE_NOT_FOUND, or the code of a hive that the lookup read and
// refused (LookupRefusal.h): the value may be in the file that could not be
// read.
LONG ReadClassesDefault(const std::string& path, std::string& text);

}  // namespace qarn::compat
