#pragma once
// Between one-dimensional COM arrays and the implementation's lists.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/base/HResults.h"
#include "framework/errors/Messages.h"

namespace qarn::driver {

template <class T>
constexpr VARTYPE kElementType = std::is_same_v<T, double> ? VT_R8 : VT_I4;

// An input array as far as it could be read, and the status of the last access.
template <class T>
struct ArrayRead {
  std::vector<T> list;
  HRESULT status = S_OK;
};

// A present array that is not one-dimensional of the member's element type
// is refused before anything is called; a null one passes (the bound read
// then fails).
template <class T>
bool AcceptableInput(SAFEARRAY* array) noexcept {
  if (array == nullptr) {
    return true;
  }
  VARTYPE vt = VT_EMPTY;
  return SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetVartype(array, &vt)) && vt == kElementType<T>;
}

// Reads from the lower to the upper bound; an element that cannot be read
// ends the list there.
template <class T>
ArrayRead<T> SafeArrayToVector(SAFEARRAY* array) {
  ArrayRead<T> read;
  LONG lower = 0;
  LONG upper = 0;
  if (FAILED(read.status = SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(read.status = SafeArrayGetUBound(array, 1, &upper))) {
    return read;
  }
  if (upper >= lower) {
    read.list.reserve(static_cast<std::size_t>(std::int64_t{upper} - lower + 1));
  }
  for (std::int64_t index = lower; index <= upper; ++index) {
    const LONG at = static_cast<LONG>(index);
    T value{};
    if (FAILED(read.status = compat::SafeArrayGetElementOf(array, &at, &value))) {
      return read;
    }
    read.list.push_back(value);
  }
  return read;
}

// A new array of the list (lower bound 0) replaces the caller's pointer,
// whose old array is neither read nor destroyed. The node reports a failed
// creation as message 20; a failed store destroys the new array and
// leaves null.
template <class Node, class T>
HRESULT VectorToSafeArray(Node& node, const std::vector<T>& list, SAFEARRAY** out) {
  *out = SafeArrayCreateVector(kElementType<T>, 0, static_cast<ULONG>(list.size()));
  if (*out == nullptr) {
    return node.ReportError(framework::messages::kOutOfMemory);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const LONG at = static_cast<LONG>(i);
    if (const HRESULT hr = compat::SafeArrayPutElementOf(*out, &at, list[i]); FAILED(hr)) {
      SafeArrayDestroy(*out);
      *out = nullptr;
      return hr;
    }
  }
  return S_OK;
}

}  // namespace qarn::driver
