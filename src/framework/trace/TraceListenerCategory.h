#pragma once
// The component category of trace listeners. A listener is an in-process
// COM class that implements this category and offers IDispatch with a
// method "OnTraceEvent"(process id VT_UI4, session BSTR, kind VT_I4, text
// BSTR); it receives every finished outermost "Method" record (kind 1).

#include "compat/categories/ComponentCategories.h"

namespace qarn::framework {

// {5C1E7A40-3B9D-4F26-A8E1-7D2C94B0F6A3}
inline constexpr CATID CATID_QarnTraceListener = {
    0x5C1E7A40, 0x3B9D, 0x4F26, {0xA8, 0xE1, 0x7D, 0x2C, 0x94, 0xB0, 0xF6, 0xA3}};

// The kind of event that carries a finished record.
inline constexpr int32_t kTraceEventRecord = 1;

}  // namespace qarn::framework
