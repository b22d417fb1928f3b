#pragma once
// IQARNFgenCalibration: the member table rows. Calibration sets, constants, raw DACs, the DMM route and the fit. The password passes unchanged and is written nowhere here.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_Save>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::Save> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_Load>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::Load> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_Read>
    : Row<Shape::Get, Group::Calibration, &fgen::LibFgenCalibration::Read> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_Write>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::Write> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_LinearFit>
    : Row<Shape::LinearFit, Group::Calibration, &fgen::LibFgenCalibration::LinearFit> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_get_DacRaw>
    : Row<Shape::Get, Group::Calibration, &fgen::LibFgenCalibration::get_DacRaw> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_put_DacRaw>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::put_DacRaw> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_get_OffsetDacRaw>
    : Row<Shape::Get, Group::Calibration, &fgen::LibFgenCalibration::get_OffsetDacRaw> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_put_OffsetDacRaw>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::put_OffsetDacRaw> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_get_File>
    : Row<Shape::Get, Group::Calibration, &fgen::LibFgenCalibration::get_File> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_put_File>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::put_File> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_get_RouteToInternalDmm>
    : Row<Shape::Get, Group::Calibration, &fgen::LibFgenCalibration::get_RouteToInternalDmm> {};
template <> struct MemberRow<interfaces::members::IQARNFgenCalibration_put_RouteToInternalDmm>
    : Row<Shape::Put, Group::Calibration, &fgen::LibFgenCalibration::put_RouteToInternalDmm> {};
// clang-format on

}  // namespace qarn::driver
