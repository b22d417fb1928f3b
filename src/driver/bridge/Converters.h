#pragma once
// One converter per COM parameter type: what the implementation's operation
// receives (Arg) and what goes back to the caller after a normal return.
// Outputs are written in two steps: Prepare makes what can fail (a BSTR)
// while nothing is written yet, Commit stores. Undo frees what Commit stored
// when the member fails after all.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "compat/base/Types.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "compat/text/TextConversion.h"

namespace qarn::driver {

template <class ComType, class Enable = void>
class Converter;

// A text in: up to its first NUL, null is the empty text.
template <>
class Converter<BSTR> {
 public:
  explicit Converter(BSTR text) : text_(compat::Utf8FromOleString(text)) {}
  std::string_view Arg() const { return text_; }

 private:
  std::string text_;
};

template <>
class Converter<VARIANT_BOOL> {
 public:
  explicit Converter(VARIANT_BOOL value) : value_(value != VARIANT_FALSE) {}
  bool Arg() const { return value_; }

 private:
  bool value_;
};

// Numbers and enumerations in: unchanged, unchecked.
template <class T>
class Converter<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
 public:
  explicit Converter(T value) : value_(value) {}
  auto Arg() const {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<int32_t>(value_);
    } else {
      return value_;
    }
  }

 private:
  T value_;
};

// Shared by the outputs that need no allocation.
template <class ComValue, class Local>
class LocalOutput {
 public:
  explicit LocalOutput(ComValue* out, Local start = {}) : out_(out), local_(start) {}
  Local* Arg() { return &local_; }
  void Prepare() {}
  void Commit() {
    if constexpr (std::is_same_v<ComValue, VARIANT_BOOL>) {
      *out_ = local_ ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      *out_ = static_cast<ComValue>(local_);
    }
  }
  void Undo() {}
  // An operation that returns its value instead of a status.
  void SetResult(Local value) { local_ = value; }

 private:
  ComValue* out_;
  Local local_;
};

template <>
class Converter<VARIANT_BOOL*> : public LocalOutput<VARIANT_BOOL, bool> {
 public:
  explicit Converter(VARIANT_BOOL* out) : LocalOutput(out, false) {}
};

template <>
class Converter<LONG*> : public LocalOutput<LONG, int32_t> {
 public:
  explicit Converter(LONG* out) : LocalOutput(out, 0) {}
};

// The implementation writes the caller's double itself, only on success.
template <>
class Converter<double*> {
 public:
  explicit Converter(double* out) : out_(out) {}
  double* Arg() const { return out_; }
  void Prepare() {}
  void Commit() {}
  void Undo() {}

 private:
  double* out_;
};

// An enumeration out: the caller's value travels as a signed 32-bit integer
// and comes back after a normal return.
template <class E>
class Converter<E*, std::enable_if_t<std::is_enum_v<E>>> : public LocalOutput<E, int32_t> {
 public:
  explicit Converter(E* out) : LocalOutput<E, int32_t>(out, static_cast<int32_t>(*out)) {}
};

// A text out: a new BSTR of the narrow text, empty but never null.
template <>
class Converter<BSTR*> {
 public:
  explicit Converter(BSTR* out) : out_(out) {}
  std::string* Arg() { return &local_; }
  void Prepare() { made_ = compat::Bstr::FromUtf8(local_); }
  void Commit() {
    *out_ = made_.Detach();
    committed_ = true;
  }
  void Undo() {
    if (committed_) {
      SysFreeString(*out_);
      *out_ = nullptr;
      committed_ = false;
    }
  }
  void SetResult(std::string value) { local_ = std::move(value); }

 private:
  BSTR* out_;
  std::string local_;
  compat::Bstr made_;
  bool committed_ = false;
};

}  // namespace qarn::driver
