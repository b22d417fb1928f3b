#pragma once
// The translation of a result record into an HRESULT with COM error
// information, reported through a driver node.

#include "compat/base/Types.h"
#include "driver/results/LibraryErrorMap.h"
#include "framework/node/CNode.h"
#include "link/status/QARNException.h"

namespace qarn::driver {

// Looks the record's code up in one map and reports the row found; found
// tells whether there was one. Code 0 is found and gives S_OK.
[[nodiscard]] HRESULT ReportLibraryError(framework::CNode& node, const link::QARNException& record,
                                         const LibraryErrorMapEntry* map, bool& found);

// 0 and warnings give S_OK with nothing reported; an error of either map its
// message and inserts; any other error message 50 with the record's message.
[[nodiscard]] HRESULT ReportResultOf(framework::CNode& node, const link::QARNException& record);

}  // namespace qarn::driver
