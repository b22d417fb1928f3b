#pragma once
// Calibration LinearFit: the card fits whatever lists could be read, then
// the member returns the first failure of reading, else the coefficients as
// a new array.

#include <vector>

#include "driver/members/ArrayConversions.h"
#include "driver/members/WithRecord.h"

namespace qarn::driver {

template <class Row, class D>
HRESULT FitToArray(D& self, SAFEARRAY** dac, SAFEARRAY** measured, LONG terms, SAFEARRAY** coefficient) {
  if (!AcceptableInput<double>(*dac) || !AcceptableInput<double>(*measured)) {
    return E_INVALIDARG;
  }
  return WithRecord(self, [&](link::QARNException&) {
    const ArrayRead<double> dacList = SafeArrayToVector<double>(*dac);
    ArrayRead<double> measuredList;
    HRESULT reading = dacList.status;
    if (SUCCEEDED(reading)) {
      measuredList = SafeArrayToVector<double>(*measured);
      reading = measuredList.status;
    }
    std::vector<double> coefficients;
    (GroupFor<Row>(self).*Row::operation)(dacList.list, measuredList.list, terms, coefficients);
    return FAILED(reading) ? reading : VectorToSafeArray(self, coefficients, coefficient);
  });
}

}  // namespace qarn::driver
