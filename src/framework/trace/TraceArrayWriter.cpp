/*
 * Writes a SAFEARRAY's shape and element type as attributes. For one-dimensional arrays, when
 * TraceArray is non-zero, it also writes up to TraceArraySizeMax elements, each as an "Element"
 * child. Each element is read into a VARIANT and formatted with the same value text as scalar
 * parameters.
 */
#include "framework/trace/TraceArrayWriter.h"

#include <algorithm>
#include <string>

#include "compat/automation/ComVariant.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceValueText.h"

namespace qarn::framework {
namespace {

// Bound pairs in the order the descriptor keeps them.
std::string DimensionSizes(const SAFEARRAY& array) {
  std::string sizes;
  for (USHORT d = 0; d < array.cDims; ++d) {
    if (d != 0) {
      sizes += ',';
    }
    // Only element counts are written; lower bounds are left out.
    sizes += std::to_string(static_cast<int32_t>(array.rgsabound[d].cElements));
  }
  return sizes;
}

// One element as a VARIANT of the array's type; false when it cannot be
// read (or does not fit a VARIANT's value).
bool FetchElement(SAFEARRAY* array, VARTYPE type, LONG index, VARIANT& element) {
  if (type == VT_VARIANT) {
    return SUCCEEDED(SafeArrayGetElement(array, &index, &element));
  }
  // Non-VARIANT elements are copied raw into the value union, so an element wider than llVal is
  // refused rather than written past it.
  if (SafeArrayGetElemsize(array) > sizeof element.llVal) {
    return false;
  }
  if (FAILED(SafeArrayGetElement(array, &index, &element.llVal))) {
    return false;
  }
  element.vt = type;
  return true;
}

void WriteElements(TraceContext& trace, SAFEARRAY* array, VARTYPE type) {
  LONG lower = 0;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower))) {
    return;
  }
  // For example, 100 elements with TraceArraySizeMax 10 write 10 elements; a maximum of 0 or less
  // writes none.
  const int64_t count = std::min<int64_t>(array->rgsabound[0].cElements, trace.traceArraySizeMax);
  for (int64_t i = 0; i < count; ++i) {
    compat::ComVariant element;
    if (!FetchElement(array, type, static_cast<LONG>(lower + i), *element.ReleaseAndGetAddressOf())) {
      // A failed read ends the list quietly; elements already written stay.
      return;
    }
    trace.WriteStartElement("Element", true);
    trace.WriteAttribute("Value", TraceValueText(element.Get()));
    trace.WriteAttribute("DataType", GetTraceDataTypeName(element.Type(), false));
    trace.WriteEndElement(true);
  }
}

}  // namespace

void WriteTraceArray(TraceContext& trace, SAFEARRAY* array) {
  if (array == nullptr) {
    trace.WriteAttribute("NumDims", "0");
    return;
  }
  trace.WriteAttribute("NumDims", std::to_string(array->cDims));
  trace.WriteAttribute("DimSizes", DimensionSizes(*array));
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &type))) {
    // When the type cannot be read, DataType and the elements are left out, but NumDims and
    // DimSizes are already written.
    return;
  }
  trace.WriteAttribute("DataType", GetTraceDataTypeName(type, true));
  if (array->cDims == 1 && trace.traceArray != 0) {
    WriteElements(trace, array, type);
  }
}

}  // namespace qarn::framework
