/*
 * Converts a VARIANT to another type tag in two steps. FromVariant reads the source into a Neutral
 * value, and ToVariant writes that value as the target tag, checking integer targets against a
 * range table. VariantChangeType first takes a VariantCopyInd copy of the source, so VT_BYREF
 * sources are read through their pointer and source and destination may be one object. It converts
 * into a separate VARIANT, turns thrown exceptions into an HRESULT and touches the destination
 * only after success.
 */
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <variant>

#include "compat/automation/VarTypeInfo.h"
#include "compat/automation/Variant.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"

// Conversions go through one neutral value: nothing (VT_EMPTY), a signed or
// unsigned integer, a double, a boolean or a text.

namespace qarn::compat {
namespace {

struct Empty {};
using Neutral = std::variant<Empty, int64_t, uint64_t, double, bool, std::string>;

// min is signed and max unsigned so that both INT64_MIN for VT_I8 and UINT64_MAX for VT_UI8 fit.
struct IntegerRange {
  VARTYPE vt;
  int64_t min;
  uint64_t max;
};

constexpr IntegerRange kIntegerRanges[] = {
    {VT_I1, INT8_MIN, INT8_MAX}, {VT_UI1, 0, UINT8_MAX},        {VT_I2, INT16_MIN, INT16_MAX},
    {VT_UI2, 0, UINT16_MAX},     {VT_I4, INT32_MIN, INT32_MAX}, {VT_INT, INT32_MIN, INT32_MAX},
    {VT_UI4, 0, UINT32_MAX},     {VT_UINT, 0, UINT32_MAX},      {VT_I8, INT64_MIN, INT64_MAX},
    {VT_UI8, 0, UINT64_MAX},
};

const IntegerRange* IntegerRangeOf(VARTYPE vt) noexcept {
  for (const auto& range : kIntegerRanges) {
    if (range.vt == vt) {
      return &range;
    }
  }
  return nullptr;
}

bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string_view Trimmed(std::string_view text) noexcept {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Succeeds only when from_chars took the whole text, so "12abc" fails, and "1.5" fails as an
// integer and is then tried as a double.
template <class Number>
bool ParseWhole(std::string_view text, Number& value) noexcept {
  const char* end = text.data() + text.size();
  std::from_chars_result result;
  if constexpr (std::is_floating_point_v<Number>) {
    result = std::from_chars(text.data(), end, value, std::chars_format::general);
  } else {
    result = std::from_chars(text.data(), end, value);
  }
  return result.ec == std::errc() && result.ptr == end;
}

// A number written in the text: integer when it is one, else a double.
bool ParseNumber(std::string_view text, Neutral& number) noexcept {
  text = Trimmed(text);
  // from_chars takes a leading minus but no plus, so a single plus is stripped here.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // One sign only: "+-5" is no number.
    if (!text.empty() && text.front() == '-') {
      return false;
    }
  }
  if (text.empty()) {
    return false;
  }
  int64_t signedValue = 0;
  uint64_t unsignedValue = 0;
  double real = 0;
  // Tried in order: int64_t, then uint64_t for values above INT64_MAX such as
  // "18446744073709551615", then double, e.g. "1e3" gives 1000.0. "1e400" fails inside from_chars,
  // and isfinite refuses "inf" and "nan".
  if (ParseWhole(text, signedValue)) {
    number = signedValue;
  } else if (ParseWhole(text, unsignedValue)) {
    number = unsignedValue;
  } else if (ParseWhole(text, real) && std::isfinite(real)) {
    number = real;
  } else {
    return false;
  }
  return true;
}

// Widens every integer tag to int64_t except VT_UI8, which stays uint64_t even when small; VT_R4
// widens to double, any nonzero VT_BOOL is true, and tags without a case, arrays included, are a
// mismatch.
HRESULT FromVariant(const VARIANT& v, Neutral& value) {
  switch (v.vt) {
    case VT_EMPTY: value = Empty{}; return S_OK;
    // Through int8_t so the sign is right whether CHAR is signed or not.
    case VT_I1: value = int64_t{static_cast<int8_t>(v.cVal)}; return S_OK;
    case VT_I2: value = int64_t{v.iVal}; return S_OK;
    case VT_I4:
    case VT_INT: value = int64_t{v.lVal}; return S_OK;
    case VT_I8: value = v.llVal; return S_OK;
    case VT_UI1: value = int64_t{v.bVal}; return S_OK;
    case VT_UI2: value = int64_t{v.uiVal}; return S_OK;
    case VT_UI4:
    case VT_UINT: value = int64_t{v.ulVal}; return S_OK;
    case VT_UI8: value = v.ullVal; return S_OK;
    case VT_R4: value = double{v.fltVal}; return S_OK;
    case VT_R8: value = v.dblVal; return S_OK;
    case VT_BOOL: value = v.boolVal != VARIANT_FALSE; return S_OK;
    case VT_BSTR: value = Utf8FromBstr(v.bstrVal); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Integer targets: the range-checked value; a value above INT64_MAX (for
// VT_UI8) keeps its bits.
HRESULT ToInteger(const Neutral& value, const IntegerRange& range, int64_t& out) {
  if (std::holds_alternative<Empty>(value)) {
    out = 0;
    return S_OK;
  }
  if (const bool* flag = std::get_if<bool>(&value)) {
    // True is -1, so True converted to an unsigned tag fails the range check below with
    // DISP_E_OVERFLOW.
    out = *flag ? -1 : 0;
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    Neutral number;
    if (!ParseNumber(*text, number)) {
      return DISP_E_TYPEMISMATCH;
    }
    return ToInteger(number, range, out);
  } else if (const double* real = std::get_if<double>(&value)) {
    // Rounds in the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(*real);
    // The upper bound is exclusive at max + 1.0: for VT_I4 that is 2147483648.0, so 2147483647.6
    // rounds up to it and overflows. NaN fails both comparisons and overflows too.
    if (!(rounded >= static_cast<double>(range.min) && rounded < static_cast<double>(range.max) + 1.0)) {
      return DISP_E_OVERFLOW;
    }
    // 2^63 and above pass the check only for VT_UI8; they go through uint64_t because a direct
    // int64_t cast would be out of range, and return early because the final check would see a
    // negative number.
    if (rounded >= 9223372036854775808.0) {
      out = static_cast<int64_t>(static_cast<uint64_t>(rounded));
      return S_OK;
    }
    out = static_cast<int64_t>(rounded);
  } else if (const uint64_t* big = std::get_if<uint64_t>(&value)) {
    // Checked against max alone and returned early, since the stored bits may be negative as
    // int64_t.
    if (*big > range.max) {
      return DISP_E_OVERFLOW;
    }
    out = static_cast<int64_t>(*big);
    return S_OK;
  } else {
    out = std::get<int64_t>(value);
  }
  // A negative value is bounded by min alone; a non-negative one is compared as unsigned, so 300
  // into VT_UI1 and -129 into VT_I1 both overflow.
  const bool inRange = out >= range.min && (out < 0 || static_cast<uint64_t>(out) <= range.max);
  return inRange ? S_OK : DISP_E_OVERFLOW;
}

HRESULT ToDouble(const Neutral& value, double& out) {
  if (std::holds_alternative<Empty>(value)) {
    out = 0;
  } else if (const bool* flag = std::get_if<bool>(&value)) {
    out = *flag ? -1.0 : 0.0;
  } else if (const int64_t* integer = std::get_if<int64_t>(&value)) {
    out = static_cast<double>(*integer);
  } else if (const uint64_t* big = std::get_if<uint64_t>(&value)) {
    out = static_cast<double>(*big);
  } else if (const double* real = std::get_if<double>(&value)) {
    out = *real;
  } else {
    Neutral number;
    if (!ParseNumber(std::get<std::string>(value), number)) {
      return DISP_E_TYPEMISMATCH;
    }
    return ToDouble(number, out);
  }
  return S_OK;
}

HRESULT ToBool(const Neutral& value, bool& out) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string_view trimmed = Trimmed(*text);
    // Case-insensitive after trimming, so " TRUE " is true; other text must be a number, e.g.
    // "0.0" gives false.
    if (EqualsNoCase(trimmed, "true") || EqualsNoCase(trimmed, "false")) {
      out = EqualsNoCase(trimmed, "true");
      return S_OK;
    }
    Neutral number;
    return ParseNumber(*text, number) ? ToBool(number, out) : DISP_E_TYPEMISMATCH;
  }
  if (const bool* flag = std::get_if<bool>(&value)) {
    out = *flag;
    return S_OK;
  }
  double number = 0;
  const HRESULT hr = ToDouble(value, number);
  out = number != 0.0;
  return hr;
}

// General format at the given precision, as with printf's %g; 64 bytes hold the result for the
// precisions used here.
std::string FormatReal(double value, int precision) {
  std::array<char, 64> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, precision);
  return std::string(text.data(), result.ptr);
}

std::string ToText(const Neutral& value, USHORT flags, VARTYPE sourceType) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    if ((flags & VARIANT_ALPHABOOL) != 0) {
      return *flag ? "True" : "False";
    }
    return *flag ? "-1" : "0";
  }
  if (const int64_t* integer = std::get_if<int64_t>(&value)) {
    return std::to_string(*integer);
  }
  if (const uint64_t* big = std::get_if<uint64_t>(&value)) {
    return std::to_string(*big);
  }
  if (const double* real = std::get_if<double>(&value)) {
    // Seven significant digits for a VT_R4 source, so that 0.1f, widened to 0.100000001490116...,
    // prints as "0.1"; fifteen for other doubles.
    return FormatReal(*real, sourceType == VT_R4 ? 7 : 15);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return *text;
  }
  return {};
}

// Narrows the already range-checked value into the tag's union member; VT_I8 and VT_UI8 use llVal,
// so a VT_UI8 value above INT64_MAX keeps its bits.
void StoreInteger(VARIANT& target, int64_t value) noexcept {
  switch (target.vt) {
    case VT_I1: target.cVal = static_cast<CHAR>(value); break;
    case VT_UI1: target.bVal = static_cast<BYTE>(value); break;
    case VT_I2: target.iVal = static_cast<SHORT>(value); break;
    case VT_UI2: target.uiVal = static_cast<USHORT>(value); break;
    case VT_I4:
    case VT_INT: target.lVal = static_cast<LONG>(value); break;
    case VT_UI4:
    case VT_UINT: target.ulVal = static_cast<ULONG>(value); break;
    default: target.llVal = value; break;
  }
}

HRESULT ToVariant(const Neutral& value, USHORT flags, VARTYPE sourceType, VARTYPE vt, VARIANT& target) {
  target.vt = vt;
  if (const IntegerRange* range = IntegerRangeOf(vt)) {
    int64_t integer = 0;
    const HRESULT hr = ToInteger(value, *range, integer);
    if (SUCCEEDED(hr)) {
      StoreInteger(target, integer);
    }
    return hr;
  }
  switch (vt) {
    case VT_EMPTY: return S_OK;  // every value becomes nothing
    case VT_R8: return ToDouble(value, target.dblVal);
    case VT_R4: {
      double real = 0;
      const HRESULT hr = ToDouble(value, real);
      // Doubles beyond FLT_MAX in magnitude, e.g. 1e39, overflow; smaller ones round to the
      // nearest float.
      if (SUCCEEDED(hr) && std::fabs(real) > FLT_MAX) {
        return DISP_E_OVERFLOW;
      }
      target.fltVal = static_cast<float>(real);
      return hr;
    }
    case VT_BOOL: {
      bool flag = false;
      const HRESULT hr = ToBool(value, flag);
      target.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
      return hr;
    }
    case VT_BSTR:
      target.bstrVal = BstrFromUtf8(ToText(value, flags, sourceType));
      return target.bstrVal == nullptr ? E_OUTOFMEMORY : S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& target) {
  // Same tag means a plain copy, so flags play no part, and tags outside the neutral set, such as
  // arrays, still succeed.
  if (source.vt == vt) {
    return VariantCopy(&target, &source);
  }
  Neutral value;
  const HRESULT hr = FromVariant(source, value);
  return FAILED(hr) ? hr : ToVariant(value, flags, source.vt, vt, target);
}

}  // namespace
}  // namespace qarn::compat

HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, USHORT wFlags, VARTYPE vt) noexcept {
  using namespace qarn::compat;
  if (pvargDest == nullptr || pvarSrc == nullptr) {
    return E_INVALIDARG;
  }
  if (!IsValidVariantType(vt) || !IsValidVariantType(pvarSrc->vt)) {
    return DISP_E_BADVARTYPE;
  }
  VARIANT source;
  VariantInit(&source);
  // The indirect copy lets a VT_BYREF source be converted and keeps pvarSrc intact even when it is
  // also pvargDest.
  HRESULT hr = VariantCopyInd(&source, pvarSrc);
  VARIANT converted;
  VariantInit(&converted);
  if (SUCCEEDED(hr)) {
    try {
      hr = Convert(source, wFlags, vt, converted);
    } catch (...) {
      hr = HResultFromCurrentException();
    }
  }
  VariantClear(&source);
  if (FAILED(hr)) {
    VariantClear(&converted);
    return hr;
  }
  VariantClear(pvargDest);
  *pvargDest = converted;
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANT* pvargDest, const VARIANT* pvarSrc, LCID /*lcid*/, USHORT wFlags,
                            VARTYPE vt) noexcept {
  return VariantChangeType(pvargDest, pvarSrc, wFlags, vt);
}
