#pragma once
// C text arguments as COM strings.

#include "compat/base/Types.h"
#include "compat/ivi/IviTypes.h"

namespace qarn::ivic {

// A new COM string of the text in the thread's ANSI code page (UTF-8), owned
// by the caller; NULL text gives a null string. *ok is false only when a
// non-null text could not be allocated.
[[nodiscard]] BSTR AnsiToBstr(ViConstString text, bool* ok) noexcept;

}  // namespace qarn::ivic
