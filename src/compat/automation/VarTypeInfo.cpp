/*
 * Answers two questions about type tags from one table of inline value sizes. The first is how
 * many bytes a base type's value takes, found by linear search, with 0 for tags not listed. The
 * second is whether a full tag may sit in a VARIANT, judged from that size and the modifier bits.
 */
#include "compat/automation/VarTypeInfo.h"

#include <utility>

#include "compat/automation/Variant.h"

namespace qarn::compat {
namespace {

constexpr std::pair<VARTYPE, std::size_t> kValueSizes[] = {
    {VT_I1, 1},
    {VT_UI1, 1},
    {VT_I2, 2},
    {VT_UI2, 2},
    {VT_BOOL, 2},
    {VT_I4, 4},
    {VT_UI4, 4},
    {VT_INT, 4},
    {VT_UINT, 4},
    {VT_R4, 4},
    {VT_ERROR, 4},
    {VT_I8, 8},
    {VT_UI8, 8},
    {VT_R8, 8},
    {VT_CY, 8},
    {VT_DATE, 8},
    {VT_BSTR, sizeof(BSTR)},
    {VT_UNKNOWN, sizeof(IUnknown*)},
    {VT_DISPATCH, sizeof(IDispatch*)},
    {VT_VARIANT, sizeof(VARIANT)},
};

}  // namespace

std::size_t ValueSizeOf(VARTYPE base) noexcept {
  for (const auto& [type, size] : kValueSizes) {
    if (type == base) {
      return size;
    }
  }
  return 0;
}

bool IsValidVariantType(VARTYPE vt) noexcept {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE modifiers = vt & ~VT_TYPEMASK;
  if (modifiers == 0) {
    // A bare VT_VARIANT is refused although it has a size; it is valid only together with VT_ARRAY
    // or VT_BYREF.
    return base == VT_EMPTY || base == VT_NULL || (base != VT_VARIANT && ValueSizeOf(base) != 0);
  }
  const bool knownModifiers = (modifiers & ~(VT_ARRAY | VT_BYREF)) == 0;
  return knownModifiers && ValueSizeOf(base) != 0;
}

}  // namespace qarn::compat
