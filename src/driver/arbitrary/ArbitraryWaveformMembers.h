#pragma once
// IQARNFgenArbitraryWaveform: the member table rows. Waveforms in the card's memory.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_Create>
    : Row<Shape::HandleResult, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::Create> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_Clear>
    : Row<Shape::Put, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::Clear> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_Configure>
    : Row<Shape::Put, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::Configure> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_Retrieve>
    : Row<Shape::ArrayResult, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::Retrieve> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_GetList>
    : Row<Shape::ArrayResult, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::GetList> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_get_Frequency>
    : Row<Shape::Get, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::get_Frequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_put_Frequency>
    : Row<Shape::Put, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::put_Frequency> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_get_NumberWaveformsMax>
    : Row<Shape::Get, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::get_NumberWaveformsMax> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_get_Quantum>
    : Row<Shape::Get, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::get_Quantum> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_get_SizeMax>
    : Row<Shape::Get, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::get_SizeMax> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_get_SizeMin>
    : Row<Shape::Get, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::get_SizeMin> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitraryWaveform_get_Handle>
    : Row<Shape::Get, Group::ArbitraryWaveform, &fgen::LibFgenArbitraryWaveform::get_Handle> {};
// clang-format on

}  // namespace qarn::driver
