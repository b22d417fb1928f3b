/*
 * Turns VARIANT values and types into the text that the method trace writes. One table, kTypes,
 * maps each base VARTYPE to a type name and to a formatter that copies the value bytes out with
 * memcpy. FindType looks rows up after masking off the modifier flags, and both TraceValueText and
 * GetTraceDataTypeName go through it, so a type absent from the table reads as "(unknown)" in
 * both.
 */
#include "framework/trace/TraceValueText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "compat/text/Bstr.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kUnknown = "(unknown)";

template <class T>
T Read(const void* storage) {
  // Copying out of the untyped storage avoids aliasing through a wrong pointer type; each
  // formatter reads only sizeof T bytes from where the value starts.
  T value;
  std::memcpy(&value, storage, sizeof value);
  return value;
}

using Formatter = std::string (*)(const void* storage);

struct TypeRow {
  VARTYPE type;
  std::string_view name;
  Formatter text;
};

std::string Fixed(std::string_view text) { return std::string(text); }

// One row per VARIANT type the trace knows; the 64-bit integers print their
// value, which no parameter of the driver carries.
constexpr TypeRow kTypes[] = {
    {VT_EMPTY, kUnknown, [](const void*) { return Fixed("(empty)"); }},
    {VT_NULL, kUnknown, [](const void*) { return Fixed("(null)"); }},
    {VT_I2, "Int16", [](const void* p) { return std::to_string(Read<int16_t>(p)); }},
    {VT_I4, "Int32", [](const void* p) { return std::to_string(Read<int32_t>(p)); }},
    {VT_INT, "Int32", [](const void* p) { return std::to_string(Read<int32_t>(p)); }},
    {VT_R4, "Single", [](const void* p) { return FormatTraceDouble(Read<float>(p)); }},
    {VT_R8, "Double", [](const void* p) { return FormatTraceDouble(Read<double>(p)); }},
    {VT_BSTR, "String", [](const void* p) { return compat::Utf8FromBstr(Read<BSTR>(p)); }},
    {VT_DISPATCH, "IDispatch", [](const void*) { return Fixed("(interface)"); }},
    {VT_BOOL, "Boolean", [](const void* p) { return Fixed(Read<VARIANT_BOOL>(p) != 0 ? "true" : "false"); }},
    {VT_VARIANT, "VARIANT", [](const void*) { return Fixed("(variant)"); }},
    {VT_UNKNOWN, "IUnknown", [](const void*) { return Fixed("(interface)"); }},
    {VT_I1, "Char", [](const void* p) { return std::to_string(Read<uint8_t>(p)); }},
    {VT_UI1, "Byte", [](const void* p) { return std::to_string(Read<uint8_t>(p)); }},
    {VT_UI2, "UInt16", [](const void* p) { return std::to_string(Read<uint16_t>(p)); }},
    // "%d" of the 32 bits: a value above 2147483647 prints negative.
    {VT_UI4, "UInt32", [](const void* p) { return std::to_string(Read<int32_t>(p)); }},
    {VT_I8, "Int64", [](const void* p) { return std::to_string(Read<int64_t>(p)); }},
    {VT_UI8, "UInt64", [](const void* p) { return std::to_string(Read<uint64_t>(p)); }},
};

const TypeRow* FindType(VARTYPE type) {
  // VT_TYPEMASK drops flags such as VT_BYREF and VT_ARRAY, so VT_BSTR | VT_BYREF finds the VT_BSTR
  // row; the search is linear and returns the first match.
  const VARTYPE base = type & VT_TYPEMASK;
  for (const TypeRow& row : kTypes) {
    if (row.type == base) {
      return &row;
    }
  }
  return nullptr;
}

template <class... Format>
std::string ToChars(double value, Format... format) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format...);
  // result.ptr marks the end of the written characters; 64 bytes leave room to spare for any
  // double in the two formats used here.
  return std::string(text.data(), result.ptr);
}

}  // namespace

// General format with 15 significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20", because the
// exponent reaches the precision.
std::string FormatTraceDouble(double value) { return ToChars(value, std::chars_format::general, 15); }

std::string FormatTraceExponent(double value) {
  // printf's "%e" always shows at least two exponent digits, as to_chars does.
  return ToChars(value, std::chars_format::scientific, 6);
}

std::string TraceValueText(const VARIANT& value) {
  if ((value.vt & VT_ARRAY) != 0) {
    return std::string(kUnknown);
  }
  const TypeRow* row = FindType(value.vt);
  if (row == nullptr) {
    return std::string(kUnknown);
  }
  if ((value.vt & VT_BYREF) == 0) {
    // All members of the value union start at the same address, so passing llVal's address lets
    // every formatter read its own field.
    return row->text(&value.llVal);
  }
  return value.byref == nullptr ? std::string("(null)") : row->text(value.byref);
}

std::string GetTraceDataTypeName(VARTYPE type, bool isArray) {
  const TypeRow* row = FindType(type);
  // Rows whose name is "(unknown)", such as VT_EMPTY and VT_NULL, get no "[]" even for an array.
  if (row == nullptr || row->name == kUnknown) {
    return std::string(kUnknown);
  }
  return std::string(row->name) + (isArray ? "[]" : "");
}

}  // namespace qarn::framework
