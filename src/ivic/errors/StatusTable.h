#pragma once
// The IVI-C face's status table: each status with the HRESULT it stands for
// and its text. The texts are the face's own wording; their %1 to %3 are
// never filled. The rows come from the interface description.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "compat/base/Types.h"
#include "compat/ivi/IviTypes.h"

namespace qarn::ivic {

struct StatusRow {
  // Empty for the face's own statuses, which no HRESULT becomes.
  std::optional<HRESULT> hresult;
  ViStatus status;
  std::string_view text;
};

// Every row, in the order of the description.
std::span<const StatusRow> StatusRows() noexcept;

}  // namespace qarn::ivic
