#pragma once
// IQARNFgenFM: the member table rows. Frequency modulation; the implementation refuses every member.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenFM_ConfigureInternal>
    : Row<Shape::Put, Group::FM, &fgen::LibFgenFM::ConfigureInternal> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_get_Enabled>
    : Row<Shape::Get, Group::FM, &fgen::LibFgenFM::get_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_put_Enabled>
    : Row<Shape::Put, Group::FM, &fgen::LibFgenFM::put_Enabled> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_get_Source>
    : Row<Shape::Get, Group::FM, &fgen::LibFgenFM::get_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_put_Source>
    : Row<Shape::Put, Group::FM, &fgen::LibFgenFM::put_Source> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_get_InternalDeviation>
    : Row<Shape::Get, Group::FM, &fgen::LibFgenFM::get_InternalDeviation> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_put_InternalDeviation>
    : Row<Shape::Put, Group::FM, &fgen::LibFgenFM::put_InternalDeviation> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_get_InternalFrequency>
    : Row<Shape::Get, Group::FM, &fgen::LibFgenFM::get_InternalFrequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_put_InternalFrequency>
    : Row<Shape::Put, Group::FM, &fgen::LibFgenFM::put_InternalFrequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_get_InternalWaveform>
    : Row<Shape::Get, Group::FM, &fgen::LibFgenFM::get_InternalWaveform> {};
template <> struct MemberRow<interfaces::members::IQARNFgenFM_put_InternalWaveform>
    : Row<Shape::Put, Group::FM, &fgen::LibFgenFM::put_InternalWaveform> {};
// clang-format on

}  // namespace qarn::driver
