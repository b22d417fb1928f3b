#pragma once
// IQARNFgenArbitrarySequence: the member table rows. Sequences of waveforms with loop counts in the card's memory.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_Create>
    : Row<Shape::HandleResult, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::Create> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_Clear>
    : Row<Shape::Put, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::Clear> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_Configure>
    : Row<Shape::Put, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::Configure> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_GetList>
    : Row<Shape::ArrayResult, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::GetList> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_Retrieve>
    : Row<Shape::ArrayResult, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::Retrieve> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_get_LengthMax>
    : Row<Shape::Get, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::get_LengthMax> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_get_LengthMin>
    : Row<Shape::Get, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::get_LengthMin> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_get_LoopCountMax>
    : Row<Shape::Get, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::get_LoopCountMax> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_get_NumberSequencesMax>
    : Row<Shape::Get, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::get_NumberSequencesMax> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_get_AsyncAdvance>
    : Row<Shape::Get, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::get_AsyncAdvance> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrarySequence_put_AsyncAdvance>
    : Row<Shape::Put, Group::ArbitrarySequence, &fgen::LibFgenArbitrarySequence::put_AsyncAdvance> {};
// clang-format on

}  // namespace qarn::driver
