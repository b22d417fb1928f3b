#pragma once
// The calibration member with arrays.

#include <vector>

#include "driver/members/ArrayMember.h"

namespace qarn::driver::procedures {

// Calibration LinearFit(Dac, MeasuredVoltage, Terms, Coefficient): the card
// fits whatever lists could be read; a failed read then fails the member
// and Coefficient stays as passed.
struct LinearFit {
  template <class Row, class D>
  static HRESULT Run(D& driver, SAFEARRAY** dac, SAFEARRAY** measured, LONG terms, SAFEARRAY** coefficient) {
    if (Refused<double>(*dac) || Refused<double>(*measured)) {
      return E_INVALIDARG;
    }
    return WithRecord<Row>(driver, [&](auto& group) {
      const ArrayReading<double> dacList = SafeArrayToVector<double>(*dac);
      ArrayReading<double> measuredList;
      HRESULT reading = dacList.status;
      if (SUCCEEDED(reading)) {
        measuredList = SafeArrayToVector<double>(*measured);
        reading = measuredList.status;
      }
      std::vector<double> coefficients;
      (group.*Row::kOperation)(dacList.list, measuredList.list, terms, coefficients);
      return FAILED(reading) ? reading : BuildArray(driver, coefficients, coefficient);
    });
  }
};

}  // namespace qarn::driver::procedures
