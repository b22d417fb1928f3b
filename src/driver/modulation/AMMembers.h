#pragma once
// IQARNFgenAM: one row per member, in the interface's order. Amplitude modulation; the
// implementation refuses every member.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenAM.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::am {

using Lib = fgen::LibFgenAM;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenAM_ConfigureInternal, groups::AM, &Lib::ConfigureInternal, kDropped>,
    BridgeRow<m::IQARNFgenAM_get_Enabled, groups::AM, &Lib::get_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenAM_put_Enabled, groups::AM, &Lib::put_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenAM_get_Source, groups::AM, &Lib::get_Source, kDropped>,
    BridgeRow<m::IQARNFgenAM_put_Source, groups::AM, &Lib::put_Source, kDropped>,
    BridgeRow<m::IQARNFgenAM_get_InternalDepth, groups::AM, &Lib::get_InternalDepth, kDropped>,
    BridgeRow<m::IQARNFgenAM_put_InternalDepth, groups::AM, &Lib::put_InternalDepth, kDropped>,
    BridgeRow<m::IQARNFgenAM_get_InternalFrequency, groups::AM, &Lib::get_InternalFrequency, kDropped>,
    BridgeRow<m::IQARNFgenAM_put_InternalFrequency, groups::AM, &Lib::put_InternalFrequency, kDropped>,
    BridgeRow<m::IQARNFgenAM_get_InternalWaveform, groups::AM, &Lib::get_InternalWaveform, kDropped>,
    BridgeRow<m::IQARNFgenAM_put_InternalWaveform, groups::AM, &Lib::put_InternalWaveform, kDropped>>;

}  // namespace qarn::driver::capability::am
