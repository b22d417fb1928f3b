/*
 * Turns a failed result record into an HRESULT with error information on a node: non-negative
 * codes pass as S_OK, a code found in InherentErrorMap or then ClassErrorMap reports its row's
 * message, and anything else reports the record's own message text.
 */
#include "driver/results/ReportResult.h"

#include "framework/errors/Messages.h"

namespace qarn::driver {

// found is set only on a match or on code 0 and is never cleared here, so the caller must set it
// to false first.
HRESULT ReportLibraryError(framework::CNode& node, const link::QARNException& record, const LibraryErrorMapEntry* map,
                           bool& found) {
  if (record.code == 0) {
    found = true;
    return S_OK;
  }
  for (const LibraryErrorMapEntry* row = map; row->code != kEndOfMap; ++row) {
    if (row->code != record.code) {
      continue;
    }
    found = true;
    const auto& texts = record.arguments;
    // The record's arguments must hold at least insertCount texts, since the switch reads that
    // many of them.
    switch (row->insertCount) {
      case 0: return node.ReportError(row->messageId);
      case 1: return node.ReportError(row->messageId, texts[0]);
      case 2: return node.ReportError(row->messageId, texts[0], texts[1]);
      case 3: return node.ReportError(row->messageId, texts[0], texts[1], texts[2]);
      default: return node.ReportInvalidValue("ReportLibraryError", "library arguments count", row->insertCount);
    }
  }
  return S_OK;
}

HRESULT ReportResultOf(framework::CNode& node, const link::QARNException& record) {
  // A warning is no failure: the member succeeds with its outputs.
  if (record.code >= 0) {
    return S_OK;
  }
  bool found = false;
  HRESULT hr = ReportLibraryError(node, record, InherentErrorMap, found);
  if (found) {
    return hr;
  }
  hr = ReportLibraryError(node, record, ClassErrorMap, found);
  if (found) {
    return hr;
  }
  return node.ReportError(framework::messages::kText, record.message);
}

}  // namespace qarn::driver
