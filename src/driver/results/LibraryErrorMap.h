#pragma once
// The two tables that turn a status of the implementation into one of the
// driver's messages: the IVI inherent codes, and the IviFgen class errors.
// Each ends with a row whose code is kEndOfMap.

#include <cstdint>
#include <span>

#include "framework/errors/MessageId.h"
#include "link/status/LinkStatus.h"

namespace qarn::driver {

struct LibraryErrorMapEntry {
  link::LinkStatus code;
  framework::MessageId messageId;
  // How many of the record's argument texts fill %1 to %3.
  int32_t insertCount;
};

inline constexpr link::LinkStatus kEndOfMap = static_cast<link::LinkStatus>(0xFFFFFFFFu);

// 35 rows and the end mark.
extern const LibraryErrorMapEntry InherentErrorMap[36];
// 5 rows and the end mark. No code of the driver makes these; they can only
// arrive as a status from the card.
extern const LibraryErrorMapEntry ClassErrorMap[6];

}  // namespace qarn::driver
