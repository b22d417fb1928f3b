#pragma once
// IQARNFgenStandardWaveform: the member table rows. The built-in waveform of each channel.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_Configure>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::Configure> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_get_DutyCycleHigh>
    : Row<Shape::Get, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::get_DutyCycleHigh> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_put_DutyCycleHigh>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::put_DutyCycleHigh> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_get_Amplitude>
    : Row<Shape::Get, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::get_Amplitude> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_put_Amplitude>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::put_Amplitude> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_get_DCOffset>
    : Row<Shape::Get, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::get_DCOffset> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_put_DCOffset>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::put_DCOffset> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_get_Frequency>
    : Row<Shape::Get, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::get_Frequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_put_Frequency>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::put_Frequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_get_StartPhase>
    : Row<Shape::Get, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::get_StartPhase> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_put_StartPhase>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::put_StartPhase> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_get_Waveform>
    : Row<Shape::Get, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::get_Waveform> {};
template <> struct MemberRow<interfaces::members::IQARNFgenStandardWaveform_put_Waveform>
    : Row<Shape::Put, Group::StandardWaveform, &fgen::LibFgenStandardWaveform::put_Waveform> {};
// clang-format on

}  // namespace qarn::driver
