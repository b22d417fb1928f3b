#pragma once
// IQARNFgenArbitrary: the member table rows. Gain, offset and sample rates of arbitrary output, and the two child interfaces.

#include "driver/members/MemberRow.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

// clang-format off
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_ClearMemory>
    : Row<Shape::Put, Group::Arbitrary, &fgen::LibFgenArbitrary::ClearMemory> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_get_Gain>
    : Row<Shape::Get, Group::Arbitrary, &fgen::LibFgenArbitrary::get_Gain> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_put_Gain>
    : Row<Shape::Put, Group::Arbitrary, &fgen::LibFgenArbitrary::put_Gain> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_get_Offset>
    : Row<Shape::Get, Group::Arbitrary, &fgen::LibFgenArbitrary::get_Offset> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_put_Offset>
    : Row<Shape::Put, Group::Arbitrary, &fgen::LibFgenArbitrary::put_Offset> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_get_SampleRate>
    : Row<Shape::Get, Group::Arbitrary, &fgen::LibFgenArbitrary::get_SampleRate> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_put_SampleRate>
    : Row<Shape::Put, Group::Arbitrary, &fgen::LibFgenArbitrary::put_SampleRate> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_get_Sequence> : ChildRow<IQARNFgenArbitrarySequence> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_get_Waveform> : ChildRow<IQARNFgenArbitraryWaveform> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_get_ChannelSampleRate>
    : Row<Shape::Get, Group::Arbitrary, &fgen::LibFgenArbitrary::get_ChannelSampleRate> {};
template <> struct MemberRow<interfaces::members::IQARNFgenArbitrary_put_ChannelSampleRate>
    : Row<Shape::Put, Group::Arbitrary, &fgen::LibFgenArbitrary::put_ChannelSampleRate> {};
// clang-format on

}  // namespace qarn::driver
