#pragma once
// What the members with arrays share: the refusal of an input array they
// cannot read, the result record around the one operation, and building an
// output array.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/base/HResults.h"
#include "driver/arrays/SafeArrayConversion.h"
#include "link/status/QARNException.h"

namespace qarn::driver::procedures {

// The element type of each list kind.
template <class T>
inline constexpr VARTYPE kElementType = std::is_same_v<T, double> ? VT_R8 : VT_I4;

// A present array the member cannot read as its list.
template <class T>
bool Refused(SAFEARRAY* array) noexcept {
  VARTYPE vt = VT_EMPTY;
  return array != nullptr &&
         (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) || vt != kElementType<T>);
}

// Runs body(group) with the result record: a thrown record gives its
// ReportResult; otherwise body's failure (a conversion's), else ReportResult
// of the record (S_OK).
template <class Row, class D, class Body>
HRESULT WithRecord(D& driver, Body&& body) {
  auto* group = driver.Implementation() != nullptr ? Row::GroupType::Of(*driver.Implementation()) : nullptr;
  if (group == nullptr) {
    return E_POINTER;
  }
  link::QARNException record;
  HRESULT conversion = S_OK;
  try {
    conversion = std::forward<Body>(body)(*group);
  } catch (const link::QARNException& thrown) {
    record = thrown;
  }
  return FAILED(conversion) && record.code == 0 ? conversion : driver.ReportResult(record);
}

template <class D, class T>
HRESULT BuildArray(D& driver, const std::vector<T>& list, SAFEARRAY** out) {
  return VectorToSafeArray(driver, list, kElementType<T>, out);
}

}  // namespace qarn::driver::procedures
