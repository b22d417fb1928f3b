#pragma once
// The result record of one member call and the group its row names.

#include <utility>

#include "compat/base/HResults.h"
#include "driver/members/MemberRow.h"
#include "link/status/QARNException.h"

namespace qarn::driver {

// Runs body (which returns a conversion's failure or S_OK) with the result
// record. A thrown record gives ReportResult of it; otherwise a failed
// conversion's status, else ReportResult of the record.
template <class D, class Body>
HRESULT WithRecord(D& self, Body&& body) {
  link::QARNException record;
  HRESULT conversion = S_OK;
  try {
    conversion = std::forward<Body>(body)(record);
  } catch (const link::QARNException& thrown) {
    record = thrown;
    return self.ReportResult(record);
  }
  return FAILED(conversion) ? conversion : self.ReportResult(record);
}

template <class Row, class D>
auto& GroupFor(D& self) {
  return GroupOf<Row::group>::In(self.Implementation());
}

}  // namespace qarn::driver
