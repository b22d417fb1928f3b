#pragma once
// Parameter adapters of the export template: each turns one C parameter into
// the argument of a COM member and, for outputs, hands the member's result
// back to the caller.
//
// An adapter is a small description made by the export (Text(ChannelName),
// NumberOut(Val, "Val"), ...). Its Check runs before the session is looked
// up. For each member parameter P the template then builds Bound<Adapter, P>,
// which exists only where the adapter fits P, so the compiler checks every
// adapter against its member. A bound adapter converts in Prepare, passes
// Arg() to the member, writes its output in Deliver and frees what it made
// when it goes.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "compat/automation/SafeArray.h"
#include "compat/base/Types.h"
#include "compat/ivi/IviTypes.h"
#include "compat/text/SysString.h"
#include "ivic/errors/IviCError.h"
#include "ivic/output/CopyOut.h"
#include "ivic/session/AnsiToBstr.h"

namespace qarn::ivic::exports {

template <class Adapter, class Param>
struct Bound {
  static_assert(!sizeof(Adapter), "this adapter does not fit the member's parameter type");
};

// P carries values of the C type T: T itself, or an enumeration over T.
template <class P, class T>
concept CarriesValuesOf = std::is_same_v<P, T> ||(std::is_enum_v<P>&& std::is_same_v<std::underlying_type_t<P>, T>);

// What every adapter and bound adapter has unless it says otherwise.
struct AdapterBase {
  static constexpr bool kPasses = true;
  ViStatus Check(ViSession) const noexcept { return VI_SUCCESS; }
};
struct BoundBase {
  ViStatus Prepare(ViSession) noexcept { return VI_SUCCESS; }
  ViStatus Deliver(ViSession) noexcept { return VI_SUCCESS; }
};

// A parameter the member never sees.
struct Ignored : AdapterBase {
  static constexpr bool kPasses = false;
};

// ---- inputs ----

struct TextIn : AdapterBase {
  ViConstString text;
};
inline TextIn Text(ViConstString text) { return {{}, text}; }

// A short ASCII text (a channel name, most often) is laid out as a COM
// string in the adapter itself: the member only reads an [in] string for
// the call's length, and the allocation was most of what a call of the C
// face cost beyond the COM face's. Other texts become a new COM string.
template <>
class Bound<TextIn, BSTR> : public BoundBase {
 public:
  explicit Bound(const TextIn& in) : text_(in.text) {}
  ~Bound() {
    if (owned_) {
      SysFreeString(bstr_);
    }
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  ViStatus Prepare(ViSession vi) noexcept {
    if (text_ != nullptr && LayOutShortAscii()) {
      return VI_SUCCESS;
    }
    bool ok = false;
    bstr_ = AnsiToBstr(text_, &ok);
    owned_ = true;
    return ok ? VI_SUCCESS : ReportStatus(vi, kStatusOutOfMemory);
  }
  BSTR Arg() const { return bstr_; }

 private:
  static constexpr std::uint32_t kShortLength = 32;
  static constexpr std::size_t kPrefixUnits = sizeof(std::uint32_t) / sizeof(OLECHAR);

  // The byte count, the UTF-16 units and the NUL in inline_; false for a
  // text that is longer or not ASCII (the ANSI code page is UTF-8).
  bool LayOutShortAscii() noexcept {
    std::uint32_t length = 0;
    for (; text_[length] != '\0'; ++length) {
      const auto byte = static_cast<unsigned char>(text_[length]);
      if (length == kShortLength || byte >= 0x80) {
        return false;
      }
      inline_[kPrefixUnits + length] = byte;
    }
    inline_[kPrefixUnits + length] = u'\0';
    const std::uint32_t bytes = length * sizeof(OLECHAR);
    std::memcpy(inline_.data(), &bytes, sizeof bytes);
    bstr_ = inline_.data() + kPrefixUnits;
    return true;
  }

  ViConstString text_;
  BSTR bstr_ = nullptr;
  bool owned_ = false;
  alignas(std::uint32_t) std::array<OLECHAR, kPrefixUnits + kShortLength + 1> inline_;
};

struct BoolIn : AdapterBase {
  ViBoolean value;
};
inline BoolIn Bool(ViBoolean value) { return {{}, value}; }

template <>
struct Bound<BoolIn, VARIANT_BOOL> : BoundBase {
  explicit Bound(const BoolIn& in) : value(in.value != 0 ? VARIANT_TRUE : VARIANT_FALSE) {}
  VARIANT_BOOL Arg() const { return value; }
  VARIANT_BOOL value;
};

template <class T>
struct NumberIn : AdapterBase {
  T value;
};
template <class T>
requires std::is_same_v<T, ViInt32> || std::is_same_v<T, ViReal64> NumberIn<T> Number(T value) { return {{}, value}; }

template <class T, class P>
requires CarriesValuesOf<P, T>
struct Bound<NumberIn<T>, P> : BoundBase {
  explicit Bound(const NumberIn<T>& in) : value(static_cast<P>(in.value)) {}
  P Arg() const { return value; }
  P value;
};

// An input array: a one-dimensional SAFEARRAY from index 0 with the C
// array's elements; a NULL C array stays a null SAFEARRAY for the member to
// judge. A negative count or an array that cannot be made refuses the call.
template <class T>
struct ArrayIn : AdapterBase {
  ViInt32 count;
  const T* data;
  const char* countName;
};
template <class T>
requires std::is_same_v<T, ViInt32> || std::is_same_v<T, ViReal64> ArrayIn<T> Array(ViInt32 count, const T* data,
                                                                                    const char* countName) {
  return {{}, count, data, countName};
}

// The elements of `data` are of the C type of `type` (ViReal64 for VT_R8,
// ViInt32 for VT_I4).
ViStatus MakeInputArray(ViSession vi, VARTYPE type, ViInt32 count, const void* data, const char* countName,
                        SAFEARRAY** made) noexcept;

template <class T>
class Bound<ArrayIn<T>, SAFEARRAY**> : public BoundBase {
 public:
  explicit Bound(const ArrayIn<T>& in) : in_(in) {}
  ~Bound() { (void)SafeArrayDestroy(array_); }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  ViStatus Prepare(ViSession vi) noexcept {
    constexpr VARTYPE type = std::is_same_v<T, ViReal64> ? VT_R8 : VT_I4;
    return MakeInputArray(vi, type, in_.count, in_.data, in_.countName, &array_);
  }
  SAFEARRAY** Arg() { return &array_; }

 private:
  ArrayIn<T> in_;
  SAFEARRAY* array_ = nullptr;
};

// ---- outputs ----

// Output variables are checked before anything else happens.
struct CheckedOut : AdapterBase {
  const void* pointer;
  const char* name;
  ViStatus Check(ViSession vi) const noexcept {
    return pointer != nullptr ? VI_SUCCESS : ReportNullParameter(vi, name);
  }
};

// An output the member writes into a local of its own type, stored into the
// caller's variable afterwards; a VARIANT_BOOL arrives as 1 or 0.
template <class C, class Local>
struct LocalOutput : BoundBase {
  explicit LocalOutput(C* target) : out(target) {}
  Local* Arg() { return &local; }
  ViStatus Deliver(ViSession) noexcept {
    if constexpr (std::is_same_v<Local, VARIANT_BOOL>) {
      *out = local != VARIANT_FALSE ? VI_TRUE : VI_FALSE;
    } else {
      *out = static_cast<C>(local);
    }
    return VI_SUCCESS;
  }
  C* out;
  Local local{};
};

template <class T>
struct NumberOutArg : CheckedOut {
  T* out;
};
template <class T>
requires std::is_same_v<T, ViInt32> || std::is_same_v<T, ViReal64> NumberOutArg<T> NumberOut(T* out, const char* name) {
  return {{{}, out, name}, out};
}

template <class T, class Q>
requires CarriesValuesOf<Q, T>
struct Bound<NumberOutArg<T>, Q*> : LocalOutput<T, Q> {
  explicit Bound(const NumberOutArg<T>& in) : LocalOutput<T, Q>(in.out) {}
};

struct BoolOutArg : CheckedOut {
  ViBoolean* out;
};
inline BoolOutArg BoolOut(ViBoolean* out, const char* name) { return {{{}, out, name}, out}; }

template <>
struct Bound<BoolOutArg, VARIANT_BOOL*> : LocalOutput<ViBoolean, VARIANT_BOOL> {
  explicit Bound(const BoolOutArg& in) : LocalOutput(in.out) {}
};

// An in/out double whose incoming value the caller cannot set: it starts at 0.
struct InOutDoubleArg : CheckedOut {
  ViReal64* out;
};
inline InOutDoubleArg InOutDouble(ViReal64* out, const char* name) { return {{{}, out, name}, out}; }

template <>
struct Bound<InOutDoubleArg, double*> : LocalOutput<ViReal64, double> {
  explicit Bound(const InOutDoubleArg& in) : LocalOutput(in.out) {}
};

// An in/out number whose incoming value is the caller's current one.
template <class T>
struct InOutNumberArg : CheckedOut {
  T* out;
};
template <class T>
requires std::is_same_v<T, ViInt32> InOutNumberArg<T> InOutNumber(T* out, const char* name) {
  return {{{}, out, name}, out};
}

template <class T, class Q>
requires CarriesValuesOf<Q, T>
struct Bound<InOutNumberArg<T>, Q*> : LocalOutput<T, Q> {
  explicit Bound(const InOutNumberArg<T>& in) : LocalOutput<T, Q>(in.out) { this->local = static_cast<Q>(*in.out); }
};

// A self-test result: the member's 32-bit code starts from the caller's
// 16-bit value and comes back in 16 bits. A failing code whose low 16 bits
// are all 0 would read as a pass; it arrives as -1 instead.
struct TestResultArg : CheckedOut {
  ViInt16* out;
};
inline TestResultArg TestResult(ViInt16* out, const char* name) { return {{{}, out, name}, out}; }

template <>
struct Bound<TestResultArg, LONG*> : BoundBase {
  explicit Bound(const TestResultArg& in) : out(in.out), local(*in.out) {}
  LONG* Arg() { return &local; }
  ViStatus Deliver(ViSession) noexcept {
    const auto low = static_cast<ViInt16>(static_cast<uint32_t>(local) & 0xFFFFu);
    *out = local != 0 && low == 0 ? ViInt16{-1} : low;
    return VI_SUCCESS;
  }
  ViInt16* out;
  LONG local;
};

// A text buffer with its size; neither is checked, the copy rule judges them.
struct TextOutArg : AdapterBase {
  ViInt32 size;
  ViChar* buffer;
};
inline TextOutArg TextOut(ViInt32 size, ViChar* buffer) { return {{}, size, buffer}; }

// The text outputs without a size parameter hold this many bytes.
inline constexpr ViInt32 kFixedTextSize = 256;
inline TextOutArg FixedTextOut(ViChar* buffer) { return TextOut(kFixedTextSize, buffer); }

template <>
class Bound<TextOutArg, BSTR*> : public BoundBase {
 public:
  explicit Bound(const TextOutArg& in) : in_(in) {}
  ~Bound() { SysFreeString(text_); }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  BSTR* Arg() { return &text_; }
  ViStatus Deliver(ViSession) noexcept { return CopyStringOut(text_, in_.buffer, in_.size); }

 private:
  TextOutArg in_;
  BSTR text_ = nullptr;
};

// A fixed-size message buffer that must be given; the text arrives cut when
// it does not fit, and the copy's size never becomes the result.
struct MessageOutArg : CheckedOut {
  ViChar* buffer;
};
inline MessageOutArg MessageOut(ViChar* buffer, const char* name) { return {{{}, buffer, name}, buffer}; }

template <>
class Bound<MessageOutArg, BSTR*> : public Bound<TextOutArg, BSTR*> {
 public:
  explicit Bound(const MessageOutArg& in) : Bound<TextOutArg, BSTR*>(FixedTextOut(in.buffer)) {}
  ViStatus Deliver(ViSession vi) noexcept {
    (void)Bound<TextOutArg, BSTR*>::Deliver(vi);
    return VI_SUCCESS;
  }
};

// An output array: the member fills a new SAFEARRAY, copied into the
// caller's array; the actual count is checked first.
template <class T>
struct ArrayOutArg : CheckedOut {
  ViInt32 size;
  T* array;
  ViInt32* actual;
};
template <class T>
requires std::is_same_v<T, ViInt32> || std::is_same_v<T, ViReal64> ArrayOutArg<T> ArrayOut(ViInt32 size, T* array,
                                                                                           ViInt32* actual,
                                                                                           const char* actualName) {
  return {{{}, actual, actualName}, size, array, actual};
}

template <class T>
class Bound<ArrayOutArg<T>, SAFEARRAY**> : public BoundBase {
 public:
  explicit Bound(const ArrayOutArg<T>& in) : in_(in) {}
  ~Bound() { (void)SafeArrayDestroy(array_); }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  SAFEARRAY** Arg() { return &array_; }
  ViStatus Deliver(ViSession vi) noexcept { return CopyArrayOut(vi, array_, in_.size, in_.array, in_.actual); }

 private:
  ArrayOutArg<T> in_;
  SAFEARRAY* array_ = nullptr;
};

}  // namespace qarn::ivic::exports
