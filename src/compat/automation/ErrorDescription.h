#pragma once

// The text a failed call left on its thread, for callers that only pass the
// text on.

#include <string>

#include "compat/base/Export.h"

namespace qarn::compat {

// Takes the thread's error information and returns its description as
// UTF-8; empty when there is none or it gives no description.
QARN_COMPAT_API std::string TakeErrorDescription();

}  // namespace qarn::compat
