#pragma once
// IQARNFgenAM: the member table rows. Amplitude modulation; the implementation refuses every member.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenAM_ConfigureInternal>
    : Row<Shape::Put, Group::AM, &fgen::LibFgenAM::ConfigureInternal> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_get_Enabled>
    : Row<Shape::Get, Group::AM, &fgen::LibFgenAM::get_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_put_Enabled>
    : Row<Shape::Put, Group::AM, &fgen::LibFgenAM::put_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_get_Source>
    : Row<Shape::Get, Group::AM, &fgen::LibFgenAM::get_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_put_Source>
    : Row<Shape::Put, Group::AM, &fgen::LibFgenAM::put_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_get_InternalDepth>
    : Row<Shape::Get, Group::AM, &fgen::LibFgenAM::get_InternalDepth> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_put_InternalDepth>
    : Row<Shape::Put, Group::AM, &fgen::LibFgenAM::put_InternalDepth> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_get_InternalFrequency>
    : Row<Shape::Get, Group::AM, &fgen::LibFgenAM::get_InternalFrequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_put_InternalFrequency>
    : Row<Shape::Put, Group::AM, &fgen::LibFgenAM::put_InternalFrequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_get_InternalWaveform>
    : Row<Shape::Get, Group::AM, &fgen::LibFgenAM::get_InternalWaveform> {};
template <> struct MemberRow<interfaces::members::IQARNFgenAM_put_InternalWaveform>
    : Row<Shape::Put, Group::AM, &fgen::LibFgenAM::put_InternalWaveform> {};
// clang-format on

}  // namespace qarn::driver
