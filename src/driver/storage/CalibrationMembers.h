#pragma once
// IQARNFgenCalibration: one row per member, in the interface's order. Calibration sets, constants,
// raw DACs, the DMM route and the fit. The password passes unchanged and is written nowhere here.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "driver/storage/CalibrationFit.h"
#include "fgen/interfaces/LibFgenCalibration.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::calibration {

using Lib = fgen::LibFgenCalibration;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenCalibration_Save, groups::Calibration, &Lib::Save, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_Load, groups::Calibration, &Lib::Load, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_Read, groups::Calibration, &Lib::Read, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_Write, groups::Calibration, &Lib::Write, kDropped>,
    ArrayRow<m::IQARNFgenCalibration_LinearFit, groups::Calibration, &Lib::LinearFit, procedures::LinearFit>,
    BridgeRow<m::IQARNFgenCalibration_get_DacRaw, groups::Calibration, &Lib::get_DacRaw, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_put_DacRaw, groups::Calibration, &Lib::put_DacRaw, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_get_OffsetDacRaw, groups::Calibration, &Lib::get_OffsetDacRaw, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_put_OffsetDacRaw, groups::Calibration, &Lib::put_OffsetDacRaw, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_get_File, groups::Calibration, &Lib::get_File, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_put_File, groups::Calibration, &Lib::put_File, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_get_RouteToInternalDmm, groups::Calibration, &Lib::get_RouteToInternalDmm, kDropped>,
    BridgeRow<m::IQARNFgenCalibration_put_RouteToInternalDmm, groups::Calibration, &Lib::put_RouteToInternalDmm, kDropped>>;

}  // namespace qarn::driver::capability::calibration
