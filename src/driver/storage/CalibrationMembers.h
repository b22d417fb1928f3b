#pragma once
// IQARNFgenCalibration's row that the rule does not make: the fit, whose
// arrays need steps of their own. The password of the other members passes
// unchanged and is written nowhere.

#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "driver/storage/CalibrationFit.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::rows {

using IQARNFgenCalibration_LinearFit =
    ArrayRow<interfaces::members::IQARNFgenCalibration_LinearFit, groups::Calibration,
             &groups::Calibration::Type::LinearFit, procedures::LinearFit>;

}  // namespace qarn::driver::rows
