#pragma once
// One-dimensional COM arrays and the implementation's lists.

#include <cstdint>
#include <span>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/base/Types.h"
#include "framework/node/CNode.h"

namespace qarn::driver {

// The elements of a present array, held (locked) while the object lives.
template <class T>
class SafeArrayElements {
 public:
  explicit SafeArrayElements(SAFEARRAY* array) : array_(array) {
    void* data = nullptr;
    status_ = SafeArrayAccessData(array_, &data);
    data_ = static_cast<const T*>(data);
  }
  ~SafeArrayElements() {
    if (SUCCEEDED(status_)) {
      (void)SafeArrayUnaccessData(array_);
    }
  }
  SafeArrayElements(const SafeArrayElements&) = delete;
  SafeArrayElements& operator=(const SafeArrayElements&) = delete;

  HRESULT Status() const { return status_; }
  const T* Data() const { return data_; }

 private:
  SAFEARRAY* array_;
  const T* data_ = nullptr;
  HRESULT status_ = S_OK;
};

template <class T>
struct ArrayReading {
  std::vector<T> list;
  // S_OK, the failure of the bounds or of the access that stopped the
  // reading, or E_INVALIDARG for an array that is not one-dimensional or not
  // of T's element type (nothing read).
  HRESULT status = S_OK;
};

// Reads the first dimension from its lower to its upper bound (any lower
// bound; an upper bound below it is the empty list), in one copy. T is
// double (VT_R8) or int32_t (VT_I4).
template <class T>
ArrayReading<T> SafeArrayToVector(SAFEARRAY* array);

// A new array of lower bound 0 with the list's elements, stored in *out at
// once (what *out held is neither read nor destroyed). Creation failing:
// message 20 through the node and *out null. An array type that cannot hold
// T (with elements to store): DISP_E_TYPEMISMATCH and *out null.
template <class T>
HRESULT VectorToSafeArray(framework::CNode& node, const std::vector<T>& list, VARTYPE type, SAFEARRAY** out);

extern template ArrayReading<double> SafeArrayToVector<double>(SAFEARRAY*);
extern template ArrayReading<int32_t> SafeArrayToVector<int32_t>(SAFEARRAY*);
extern template HRESULT VectorToSafeArray<double>(framework::CNode&, const std::vector<double>&, VARTYPE, SAFEARRAY**);
extern template HRESULT VectorToSafeArray<int32_t>(framework::CNode&, const std::vector<int32_t>&, VARTYPE,
                                                   SAFEARRAY**);

}  // namespace qarn::driver
