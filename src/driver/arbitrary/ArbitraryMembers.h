#pragma once
// IQARNFgenArbitrary: one row per member, in the interface's order. Gain, offset and sample rates
// of arbitrary output, and the two child interfaces.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::arbitrary {

using Lib = fgen::LibFgenArbitrary;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenArbitrary_ClearMemory, groups::Arbitrary, &Lib::ClearMemory, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_get_Gain, groups::Arbitrary, &Lib::get_Gain, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_put_Gain, groups::Arbitrary, &Lib::put_Gain, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_get_Offset, groups::Arbitrary, &Lib::get_Offset, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_put_Offset, groups::Arbitrary, &Lib::put_Offset, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_get_SampleRate, groups::Arbitrary, &Lib::get_SampleRate, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_put_SampleRate, groups::Arbitrary, &Lib::put_SampleRate, kDropped>,
    ChildRow<m::IQARNFgenArbitrary_get_Sequence, IQARNFgenArbitrarySequence>,
    ChildRow<m::IQARNFgenArbitrary_get_Waveform, IQARNFgenArbitraryWaveform>,
    BridgeRow<m::IQARNFgenArbitrary_get_ChannelSampleRate, groups::Arbitrary, &Lib::get_ChannelSampleRate, kDropped>,
    BridgeRow<m::IQARNFgenArbitrary_put_ChannelSampleRate, groups::Arbitrary, &Lib::put_ChannelSampleRate, kDropped>>;

}  // namespace qarn::driver::capability::arbitrary
