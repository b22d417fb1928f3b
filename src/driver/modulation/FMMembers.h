#pragma once
// IQARNFgenFM: one row per member, in the interface's order. Frequency modulation; the
// implementation refuses every member.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenFM.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::fm {

using Lib = fgen::LibFgenFM;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenFM_ConfigureInternal, groups::FM, &Lib::ConfigureInternal, kDropped>,
    BridgeRow<m::IQARNFgenFM_get_Enabled, groups::FM, &Lib::get_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenFM_put_Enabled, groups::FM, &Lib::put_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenFM_get_Source, groups::FM, &Lib::get_Source, kDropped>,
    BridgeRow<m::IQARNFgenFM_put_Source, groups::FM, &Lib::put_Source, kDropped>,
    BridgeRow<m::IQARNFgenFM_get_InternalDeviation, groups::FM, &Lib::get_InternalDeviation, kDropped>,
    BridgeRow<m::IQARNFgenFM_put_InternalDeviation, groups::FM, &Lib::put_InternalDeviation, kDropped>,
    BridgeRow<m::IQARNFgenFM_get_InternalFrequency, groups::FM, &Lib::get_InternalFrequency, kDropped>,
    BridgeRow<m::IQARNFgenFM_put_InternalFrequency, groups::FM, &Lib::put_InternalFrequency, kDropped>,
    BridgeRow<m::IQARNFgenFM_get_InternalWaveform, groups::FM, &Lib::get_InternalWaveform, kDropped>,
    BridgeRow<m::IQARNFgenFM_put_InternalWaveform, groups::FM, &Lib::put_InternalWaveform, kDropped>>;

}  // namespace qarn::driver::capability::fm
