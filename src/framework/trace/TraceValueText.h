#pragma once
// How the method trace shows a value: the value text and the data type name
// of each VARIANT type.

#include <string>
#include <string_view>

#include "compat/automation/Variant.h"

namespace qarn::framework {

// A VARIANT of the type whose value is still to be filled in (zero).
inline VARIANT VariantOfType(VARTYPE type) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  return value;
}

// The value text of a VARIANT; a by-reference value is read through its
// reference (a null reference reads as "(null)").
std::string TraceValueText(const VARIANT& value);

// The data type name of a VARIANT type (a by-reference type is named like
// its base type), followed by "[]" for an array; "(unknown)" never takes "[]".
std::string GetTraceDataTypeName(VARTYPE type, bool isArray);

// Numbers as the trace writes them, independent of the locale.
std::string FormatTraceDouble(double value);    // "%.15g"
std::string FormatTraceExponent(double value);  // "%e"

}  // namespace qarn::framework
