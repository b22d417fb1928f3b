#include "driver/arrays/SafeArrayConversion.h"

#include "compat/base/HResults.h"
#include "framework/errors/Messages.h"

namespace qarn::driver {

template <class T>
ArrayReading<T> SafeArrayToVector(SAFEARRAY* array) {
  ArrayReading<T> reading;
  LONG lower = 0;
  LONG upper = 0;
  reading.status = SafeArrayGetLBound(array, 1, &lower);
  if (SUCCEEDED(reading.status)) {
    reading.status = SafeArrayGetUBound(array, 1, &upper);
  }
  if (FAILED(reading.status)) {
    return reading;
  }
  VARTYPE type = VT_EMPTY;
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || !compat::ElementTypeFits<T>(type)) {
    reading.status = E_INVALIDARG;
    return reading;
  }
  // In 64 bits: the bounds may lie anywhere in the LONG range.
  for (int64_t index = lower; index <= static_cast<int64_t>(upper); ++index) {
    const LONG at = static_cast<LONG>(index);
    T value{};
    reading.status = compat::SafeArrayGetElementOf(array, &at, &value);
    if (FAILED(reading.status)) {
      return reading;
    }
    reading.list.push_back(value);
  }
  return reading;
}

template <class T>
HRESULT VectorToSafeArray(framework::CNode& node, const std::vector<T>& list, VARTYPE type, SAFEARRAY** out) {
  SAFEARRAY* made =
      list.size() <= UINT32_MAX ? SafeArrayCreateVector(type, 0, static_cast<ULONG>(list.size())) : nullptr;
  *out = made;
  if (made == nullptr) {
    return node.ReportError(framework::messages::kOutOfMemory);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const LONG at = static_cast<LONG>(i);
    const HRESULT hr = compat::SafeArrayPutElementOf(made, &at, list[i]);
    if (FAILED(hr)) {
      SafeArrayDestroy(made);
      *out = nullptr;
      return hr;
    }
  }
  return S_OK;
}

template ArrayReading<double> SafeArrayToVector<double>(SAFEARRAY*);
template ArrayReading<int32_t> SafeArrayToVector<int32_t>(SAFEARRAY*);
template HRESULT VectorToSafeArray<double>(framework::CNode&, const std::vector<double>&, VARTYPE, SAFEARRAY**);
template HRESULT VectorToSafeArray<int32_t>(framework::CNode&, const std::vector<int32_t>&, VARTYPE, SAFEARRAY**);

}  // namespace qarn::driver
