/*
 * Converts between one-dimensional SAFEARRAYs and std::vector lists of double or 32-bit integer
 * elements. SafeArrayToVector reads a list and keeps the first failing status in the returned
 * ArrayReading. VectorToSafeArray builds a zero-based array from a list and reports a failed
 * allocation through the node's ReportError.
 */
#pragma once
// Stand-in for the bridge's array conversions until the driver class
// lands; the same names and behaviour.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/base/HResults.h"
#include "framework/errors/Messages.h"

namespace qarn::driver {

template <class T>
struct ArrayReading {
  std::vector<T> list;
  HRESULT status = S_OK;
};

template <class T>
ArrayReading<T> SafeArrayToVector(SAFEARRAY* array) {
  ArrayReading<T> read;
  LONG lower = 0;
  LONG upper = 0;
  VARTYPE vt = VT_EMPTY;
  if (array != nullptr && (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) ||
                           vt != (std::is_same_v<T, double> ? VT_R8 : VT_I4))) {
    read.status = E_INVALIDARG;
    return read;
  }
  // Assigning inside the condition keeps the failing HRESULT in read.status for the caller.
  if (FAILED(read.status = SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(read.status = SafeArrayGetUBound(array, 1, &upper))) {
    return read;
  }
  // A 64-bit index keeps the loop from overflowing when upper is the largest LONG. Bounds 0..2
  // read three elements; an empty array has upper below lower, so nothing is read.
  for (std::int64_t index = lower; index <= upper; ++index) {
    const LONG at = static_cast<LONG>(index);
    T value{};
    // On failure the list keeps only the elements read before the failing index.
    if (FAILED(read.status = compat::SafeArrayGetElementOf(array, &at, &value))) {
      return read;
    }
    read.list.push_back(value);
  }
  return read;
}

template <class Node, class T>
HRESULT VectorToSafeArray(Node& node, const std::vector<T>& list, VARTYPE type, SAFEARRAY** out) {
  *out = SafeArrayCreateVector(type, 0, static_cast<ULONG>(list.size()));
  if (*out == nullptr) {
    return node.ReportError(framework::messages::kOutOfMemory);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const LONG at = static_cast<LONG>(i);
    if (const HRESULT hr = compat::SafeArrayPutElementOf(*out, &at, list[i]); FAILED(hr)) {
      // The half-filled array is destroyed and *out cleared, so a failure never hands the caller
      // an array.
      SafeArrayDestroy(*out);
      *out = nullptr;
      return hr;
    }
  }
  return S_OK;
}

}  // namespace qarn::driver
