#pragma once
// IQARNFgenTrigger: one row per member, in the interface's order. Trigger source, slope and burst
// count, and the software trigger.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenTrigger.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::trigger {

using Lib = fgen::LibFgenTrigger;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenTrigger_SendSoftwareTrigger, groups::Trigger, &Lib::SendSoftwareTrigger, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_get_BurstCount, groups::Trigger, &Lib::get_BurstCount, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_put_BurstCount, groups::Trigger, &Lib::put_BurstCount, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_get_InternalRate, groups::Trigger, &Lib::get_InternalRate, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_put_InternalRate, groups::Trigger, &Lib::put_InternalRate, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_get_Source, groups::Trigger, &Lib::get_Source, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_put_Source, groups::Trigger, &Lib::put_Source, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_get_Slope, groups::Trigger, &Lib::get_Slope, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_put_Slope, groups::Trigger, &Lib::put_Slope, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_get_BackplaneSource, groups::Trigger, &Lib::get_BackplaneSource, kDropped>,
    BridgeRow<m::IQARNFgenTrigger_put_BackplaneSource, groups::Trigger, &Lib::put_BackplaneSource, kDropped>>;

}  // namespace qarn::driver::capability::trigger
