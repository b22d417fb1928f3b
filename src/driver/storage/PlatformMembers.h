#pragma once
// IQARNFgenPlatform: the member table rows. Call log, serial number and generation state.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenPlatform_CloseLogFile>
    : Row<Shape::Put, Group::Platform, &fgen::LibFgenPlatform::CloseLogFile> {};
template <> struct MemberRow<interfaces::members::IQARNFgenPlatform_OpenLogFile>
    : Row<Shape::Put, Group::Platform, &fgen::LibFgenPlatform::OpenLogFile> {};
template <> struct MemberRow<interfaces::members::IQARNFgenPlatform_get_SerialNumber>
    : Row<Shape::PropertyText, Group::Platform, &fgen::LibFgenPlatform::SerialNumber> {};
template <> struct MemberRow<interfaces::members::IQARNFgenPlatform_get_State>
    : Row<Shape::Get, Group::Platform, &fgen::LibFgenPlatform::get_State> {};
// clang-format on

}  // namespace qarn::driver
