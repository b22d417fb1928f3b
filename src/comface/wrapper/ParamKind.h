#pragma once
// What the member wrapper does with each kind of parameter: which are
// null-checked, which are cleared before the implementation runs.

#include <type_traits>

namespace qarn::comface {

enum class ParamKind {
  In,          // VARIANT_BOOL, long, double, enumeration, BSTR: passed unchanged
  InMasked,    // a password: passed unchanged, traced masked
  InArray,     // SAFEARRAY(T)*: null-checked, traced as "*" + name
  OutRetval,   // [out,retval]: null-checked and cleared
  Out,         // other [out]: null-checked, kept as the caller passed it
  InOut,       // [in,out] double or array: null-checked, kept
};

// One parameter of a member: its kind and the name the null-pointer report
// gives it ("val" for a property value).
struct ParamSpec {
  ParamKind kind;
  const char* name;
};

constexpr bool IsNullChecked(ParamKind kind) {
  return kind != ParamKind::In && kind != ParamKind::InMasked;
}

// A value with no pointer to test.
template <class T>
constexpr bool IsNullPointer(const T&) {
  return false;
}
template <class T>
constexpr bool IsNullPointer(T* pointer) {
  return pointer == nullptr;
}

// VARIANT_FALSE, 0, 0.0, a null text or a null interface pointer: every
// output type's zero is its value-initialised form.
template <class T>
void ClearOutput(ParamKind kind, T* output) {
  if (kind == ParamKind::OutRetval) {
    *output = T{};
  }
}
template <class T>
void ClearOutput(ParamKind, const T&) {}

}  // namespace qarn::comface
