#pragma once
// One row of the attribute table: the attribute's type and the accessors
// that the typed functions call. A row without a setter is read-only.

#include <cstdint>
#include <variant>

#include "compat/ivi/IviTypes.h"

namespace qarn::ivic {

// The type codes of the typed functions.
enum class AttributeType : uint32_t { Int32 = 1, Real64 = 3, Boolean = 4, Session = 5, String = 6 };

template <class T>
struct AttributeTypeOf;
template <>
struct AttributeTypeOf<ViInt32> {
  static constexpr AttributeType kCode = AttributeType::Int32;
};
template <>
struct AttributeTypeOf<ViReal64> {
  static constexpr AttributeType kCode = AttributeType::Real64;
};
template <>
struct AttributeTypeOf<ViBoolean> {
  static constexpr AttributeType kCode = AttributeType::Boolean;
};
// Texts are read into a buffer and written from a C string.
struct StringValue {};
template <>
struct AttributeTypeOf<StringValue> {
  static constexpr AttributeType kCode = AttributeType::String;
};

// Accessors of one type; the attribute id is not passed on.
template <class T>
struct Accessors {
  using Getter = ViStatus (*)(ViSession vi, ViConstString channelName, T* value);
  using Setter = ViStatus (*)(ViSession vi, ViConstString channelName, T value);
  Getter get = nullptr;
  Setter set = nullptr;
};

template <>
struct Accessors<StringValue> {
  using Getter = ViStatus (*)(ViSession vi, ViConstString channelName, ViInt32 bufferSize, ViChar value[]);
  using Setter = ViStatus (*)(ViSession vi, ViConstString channelName, ViConstString value);
  Getter get = nullptr;
  Setter set = nullptr;
};

struct AttributeEntry {
  ViAttr id = 0;
  std::variant<Accessors<ViInt32>, Accessors<ViReal64>, Accessors<ViBoolean>, Accessors<StringValue>> accessors;

  AttributeType Type() const noexcept {
    return std::visit([]<class T>(const Accessors<T>&) { return AttributeTypeOf<T>::kCode; }, accessors);
  }
};

}  // namespace qarn::ivic
