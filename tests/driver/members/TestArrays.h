#pragma once
// One-dimensional arrays of doubles and longs as the member tests make and
// read them.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "driver/members/RowCase.h"

namespace qarn::test {

template <class T>
std::string ListText(const std::vector<T>& list) {
  std::string text = "{";
  for (std::size_t i = 0; i < list.size(); ++i) {
    text += (i == 0 ? "" : ", ") + Number(static_cast<double>(list[i]));
  }
  return text + "}";
}

template <class T>
std::vector<T> ArrayContents(SAFEARRAY* array) {
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  std::vector<T> list;
  for (LONG i = lower; i <= upper; ++i) {
    T value{};
    compat::SafeArrayGetElementOf(array, &i, &value);
    list.push_back(value);
  }
  return list;
}

// An array the test owns, from a list, with a lower bound of its choice.
template <class T>
SAFEARRAY* MakeArray(const std::vector<T>& list, LONG lower = 0) {
  constexpr VARTYPE vt = std::is_same_v<T, double> ? VT_R8 : VT_I4;
  SAFEARRAY* array = SafeArrayCreateVector(vt, lower, static_cast<ULONG>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const LONG at = lower + static_cast<LONG>(i);
    compat::SafeArrayPutElementOf(array, &at, list[i]);
  }
  return array;
}

inline std::string RenderArray(SAFEARRAY* array) {
  if (array == nullptr) {
    return "null";
  }
  if (SafeArrayGetDim(array) != 1) {
    return std::to_string(SafeArrayGetDim(array)) + "-D";  // elements need one index per dimension
  }
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  LONG lower = -1;
  SafeArrayGetLBound(array, 1, &lower);
  std::string text = vt == VT_R8 ? "R8" : vt == VT_I4 ? "I4" : "?";
  if (lower != 0) {
    text.append("@").append(std::to_string(lower));  // appended: g++ 12 at -O3 misreads "@" + string
  }
  return text.append(vt == VT_R8 ? ListText(ArrayContents<double>(array))
                                 : ListText(ArrayContents<std::int32_t>(array)));
}

}  // namespace qarn::test
