#pragma once
// Filling a message text's "%1" to "%3" places.

#include <string>
#include <string_view>

#include "framework/errors/MessageId.h"

namespace qarn::framework {

// Replaces each "%1", "%2", "%3" by its insert in one pass (an insert is
// never expanded again; a missing insert is empty); any other text,
// "%" included, stays as it is.
std::string ExpandInserts(std::string_view text, MessageInserts inserts);
// Without blanks, tabs, CR and LF at either end.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace qarn::framework
