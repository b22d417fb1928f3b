#pragma once
// What the member wrapper does with one parameter, by its row in the member
// table: the pointer check, the clearing of an [out,retval] value, and the
// trace record.

#include <cstddef>
#include <memory>
#include <string_view>

#include "framework/trace/CTraceParameter.h"
#include "interfaces/MemberInfo.h"

namespace qarn::comface {

// Only pointers can be null; values pass every check.
template <class T>
constexpr bool IsNullPointer(const T&) {
  return false;
}
template <class T>
constexpr bool IsNullPointer(T* pointer) {
  return pointer == nullptr;
}

// VARIANT_FALSE, 0, 0.0, a null text or interface pointer: every output
// type's zero is its value-initialised form.
template <class T>
void ClearOutput(T* output) {
  *output = T{};
}
template <class T>
void ClearOutput(const T&) {}

constexpr bool IsArray(interfaces::ParamType type) {
  return type == interfaces::ParamType::DoubleArray || type == interfaces::ParamType::LongArray;
}

// The trace record of a parameter: an [in] array shows the array the
// parameter points to, an [in,out] array the caller's variable and the array
// it holds, anything else its value or the caller's variable behind it.
template <const interfaces::MemberInfo& Member, std::size_t Index, class T>
std::unique_ptr<framework::CTraceParameter> MakeTraceParameter(T argument) {
  constexpr const interfaces::ParamInfo& Param = Member.params[Index];
  const std::string_view name = Param.traceName;
  if constexpr (IsArray(Param.type) && Param.direction == interfaces::ParamDirection::In) {
    return std::make_unique<framework::CTraceParameter>(name, *argument);
  } else if constexpr (IsArray(Param.type)) {
    return std::make_unique<framework::CTraceParameter>(name, argument, framework::InOutArray{});
  } else {
    return std::make_unique<framework::CTraceParameter>(name, argument);
  }
}

}  // namespace qarn::comface
