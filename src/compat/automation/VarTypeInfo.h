#pragma once

// Facts about type tags that the VARIANT and SAFEARRAY code share.

#include <cstddef>

#include "compat/automation/VarType.h"

namespace qarn::compat {

// Bytes of a value of the base type held inline (VT_BSTR, VT_UNKNOWN and
// VT_DISPATCH: a pointer; VT_VARIANT: a VARIANT); 0 for tags that hold no
// value (VT_EMPTY, VT_NULL) and for unknown ones.
std::size_t ValueSizeOf(VARTYPE base) noexcept;

// Whether vt (with its VT_ARRAY or VT_BYREF bits) is a tag a VARIANT may hold.
bool IsValidVariantType(VARTYPE vt) noexcept;

constexpr bool IsInterfaceType(VARTYPE base) noexcept { return base == VT_UNKNOWN || base == VT_DISPATCH; }

}  // namespace qarn::compat
