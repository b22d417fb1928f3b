/*
 * Converts between one-dimensional COM arrays and vectors of double or int32_t, the two types
 * instantiated at the end. Reading checks the array's shape and type, then copies the first
 * dimension whole; building makes a new array of lower bound 0, copied in one step when its type
 * holds T.
 */
#include "driver/arrays/SafeArrayConversion.h"

#include "compat/base/HResults.h"
#include "framework/errors/Messages.h"

namespace qarn::driver {

template <class T>
ArrayReading<T> SafeArrayToVector(SAFEARRAY* array) {
  ArrayReading<T> reading;
  LONG lower = 0;
  LONG upper = 0;
  // If reading either bound fails, the result is an empty list with that status.
  reading.status = SafeArrayGetLBound(array, 1, &lower);
  if (SUCCEEDED(reading.status)) {
    reading.status = SafeArrayGetUBound(array, 1, &upper);
  }
  if (FAILED(reading.status)) {
    return reading;
  }
  VARTYPE type = VT_EMPTY;
  // A wrong dimension count, element type or element size refuses the array before its data is
  // touched.
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || !compat::ElementTypeFits<T>(type) ||
      SafeArrayGetElemsize(array) != sizeof(T)) {
    reading.status = E_INVALIDARG;
    return reading;
  }
  // In 64 bits: the bounds may lie anywhere in the LONG range.
  const int64_t count = int64_t{upper} - lower + 1;
  const SafeArrayElements<T> elements(array);
  reading.status = elements.Status();
  // Bounds 2..1 give a count of 0 and an empty list; bounds -3..3 give 7 elements.
  if (SUCCEEDED(reading.status) && count > 0) {
    reading.list.assign(elements.Data(), elements.Data() + count);
  }
  return reading;
}

template <class T>
HRESULT VectorToSafeArray(framework::CNode& node, const std::vector<T>& list, VARTYPE type, SAFEARRAY** out) {
  // Elements are copied in one go only into an array that holds T.
  const bool fits = compat::ElementTypeFits<T>(type);
  const auto count = static_cast<ULONG>(list.size());
  // A list too long for a ULONG count is handled like a failed creation.
  SAFEARRAY* made = list.size() > UINT32_MAX ? nullptr
                    : fits                   ? compat::SafeArrayCreateVectorCopy(type, 0, count, list.data())
                                             : SafeArrayCreateVector(type, 0, count);
  *out = made;
  if (made == nullptr) {
    return node.ReportError(framework::messages::kOutOfMemory);
  }
  // An empty list still yields an empty array of the requested type.
  if (!fits && !list.empty()) {
    SafeArrayDestroy(made);
    *out = nullptr;
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

template ArrayReading<double> SafeArrayToVector<double>(SAFEARRAY*);
template ArrayReading<int32_t> SafeArrayToVector<int32_t>(SAFEARRAY*);
template HRESULT VectorToSafeArray<double>(framework::CNode&, const std::vector<double>&, VARTYPE, SAFEARRAY**);
template HRESULT VectorToSafeArray<int32_t>(framework::CNode&, const std::vector<int32_t>&, VARTYPE, SAFEARRAY**);

}  // namespace qarn::driver
