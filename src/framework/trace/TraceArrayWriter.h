#pragma once
// An array parameter in the trace: its shape, type and (one-dimensional
// arrays, when the trace asks for them) its first elements.

#include "compat/automation/SafeArray.h"

namespace qarn::framework {

class TraceContext;

// Writes the attributes "NumDims", "DimSizes" and "DataType" and the
// "Element" children of an open "Parameter" element. A null array is
// "NumDims" "0" alone. Elements are counted from the array's lower bound.
void WriteTraceArray(TraceContext& trace, SAFEARRAY* array);

}  // namespace qarn::framework
