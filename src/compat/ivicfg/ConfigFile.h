#pragma once

// The configuration store file: our own line-based UTF-8 text format
// (docs/ConfigStore.md). A line that does not follow the format refuses the
// whole file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "compat/ivicfg/ConfigModel.h"

namespace qarn::compat::ivicfg {

struct ParsedStore {
  std::optional<StoreModel> model;  // none when the file is refused
  std::size_t line = 0;             // 1-based line of the failure
  std::string reason;
};

QARN_COMPAT_API ParsedStore ParseConfigStore(std::string_view text);

// The file text of a model; parsing it gives the same model back.
QARN_COMPAT_API std::string FormatConfigStore(const StoreModel& model);

// Nesting limit for structures, so that no walk over a model recurses deeply.
inline constexpr std::size_t kMaxStructureDepth = 16;

}  // namespace qarn::compat::ivicfg
