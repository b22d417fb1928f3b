#pragma once
// One converter per COM parameter type of the capability members: built
// from the caller's argument before the call, it hands the implementation
// its argument (Lib) and, for an output, stores the result into the
// caller's variable after a normal return (Store). Nothing is stored when
// the operation throws.

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "compat/base/Types.h"
#include "compat/text/Bstr.h"
#include "compat/text/TextConversion.h"

namespace qarn::driver {

// The text of a BSTR up to its first NUL, as UTF-8; null is empty.
inline std::string NarrowText(BSTR text) {
  if (text == nullptr) {
    return {};
  }
  return compat::Utf16ToUtf8(std::u16string_view(text));
}

// Text, Boolean, integer, double and enumeration inputs.
class TextIn {
 public:
  explicit TextIn(BSTR text) : text_(NarrowText(text)) {}
  std::string_view Lib() const { return text_; }
  void Store() const {}

 private:
  std::string text_;
};

class BoolIn {
 public:
  explicit BoolIn(VARIANT_BOOL value) : value_(value != 0) {}
  bool Lib() const { return value_; }
  void Store() const {}

 private:
  bool value_;
};

// LONG, double and enumerations pass unchanged (an enumeration as its number).
template <class T>
class ValueIn {
 public:
  using LibType = std::conditional_t<std::is_enum_v<T>, std::int32_t, T>;
  explicit ValueIn(T value) : value_(static_cast<LibType>(value)) {}
  LibType Lib() const { return value_; }
  void Store() const {}

 private:
  LibType value_;
};

// A Boolean output goes through a local bool and comes back as -1 or 0.
class BoolOut {
 public:
  explicit BoolOut(VARIANT_BOOL* out) : out_(out) {}
  bool* Lib() { return &local_; }
  void Store() const { *out_ = local_ ? VARIANT_TRUE : VARIANT_FALSE; }

 private:
  VARIANT_BOOL* out_;
  bool local_ = false;
};

// A LONG output goes through a local integer that starts at 0.
class LongOut {
 public:
  explicit LongOut(LONG* out) : out_(out) {}
  std::int32_t* Lib() { return &local_; }
  void Store() const { *out_ = local_; }

 private:
  LONG* out_;
  std::int32_t local_ = 0;
};

// A double output is the caller's own variable: the implementation writes it.
class DoubleOut {
 public:
  explicit DoubleOut(double* out) : out_(out) {}
  double* Lib() const { return out_; }
  void Store() const {}

 private:
  double* out_;
};

// An enumeration output: the implementation writes a 32-bit number, which
// reaches the caller's variable unmapped. The local starts from the caller's
// value, so an operation that leaves it alone leaves the caller's too.
template <class E>
class EnumOut {
 public:
  explicit EnumOut(E* out) : out_(out), local_(static_cast<std::int32_t>(*out)) {}
  std::int32_t* Lib() { return &local_; }
  void Store() const { *out_ = static_cast<E>(local_); }

 private:
  E* out_;
  std::int32_t local_;
};

// A text output: a new BSTR of the implementation's text (empty, not null,
// for an empty text); the caller frees it.
class TextOut {
 public:
  explicit TextOut(BSTR* out) : out_(out) {}
  std::string* Lib() { return &local_; }
  void Store() const {
    const BSTR text = compat::BstrFromUtf8(local_);
    if (text == nullptr) {
      throw std::bad_alloc();
    }
    *out_ = text;
  }

 private:
  BSTR* out_;
  std::string local_;
};

inline TextIn Convert(BSTR value) { return TextIn(value); }
inline BoolIn Convert(VARIANT_BOOL value) { return BoolIn(value); }
inline ValueIn<LONG> Convert(LONG value) { return ValueIn<LONG>(value); }
inline ValueIn<double> Convert(double value) { return ValueIn<double>(value); }
template <class E>
  requires std::is_enum_v<E>
ValueIn<E> Convert(E value) {
  return ValueIn<E>(value);
}
inline BoolOut Convert(VARIANT_BOOL* out) { return BoolOut(out); }
inline LongOut Convert(LONG* out) { return LongOut(out); }
inline DoubleOut Convert(double* out) { return DoubleOut(out); }
template <class E>
  requires std::is_enum_v<E>
EnumOut<E> Convert(E* out) {
  return EnumOut<E>(out);
}
inline TextOut Convert(BSTR* out) { return TextOut(out); }

}  // namespace qarn::driver
