#pragma once
// The registry keys behind component categories.

#include <optional>
#include <string>
#include <vector>

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

namespace qarn::compat::categories {

enum class ClassCategoryKind { Implemented, Required };

// "CLSID\{clsid}\Implemented Categories" or "...\Required Categories".
std::string ClassCategoriesKey(const GUID& clsid, ClassCategoryKind kind);
// "Component Categories\{catid}".
std::string CategoryKey(const GUID& catid);

// Under HKEY_CLASSES_ROOT. Missing keys read as empty lists.
bool ClassesKeyExists(const std::string& path);
// The subkeys of a key whose names are braced GUIDs, in key order.
std::vector<GUID> GuidSubkeys(const std::string& path);
// A string value of a key (a null name is the default value).
std::optional<std::string> StringValue(const std::string& path, const char* name);

// Win32 error codes; deleting what is not there succeeds.
LONG CreateClassesKey(const std::string& path);
LONG DeleteClassesTree(const std::string& path);
LONG SetStringValue(const std::string& path, const char* name, const std::string& value);

}  // namespace qarn::compat::categories
