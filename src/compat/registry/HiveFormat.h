#pragma once
// The text form of a hive file.
//
//   QARN-REGISTRY 1                         header with the format version
//   V <TAB> name <TAB> type <TAB> data      a value of the key named last (root before any K)
//   K <TAB> path                            a key, its full path with '\' between names
//   END <TAB> count                         the number of K and V lines; nothing may follow
//
// Every line ends in LF. In names and data, bytes below 0x20, 0x7F and '%'
// are written as %HH, so TAB and LF only ever separate. The END line lets a
// reader tell a whole file from a cut-off one.

#include <optional>
#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "compat/registry/RegistryKey.h"

namespace qarn::compat {

QARN_COMPAT_API std::string FormatHive(const RegistryKey& root);

// The tree, or nothing when the text is not a whole, well-formed hive of a
// version this reader knows.
QARN_COMPAT_API std::optional<RegistryKey> ParseHive(std::string_view text);

}  // namespace qarn::compat
