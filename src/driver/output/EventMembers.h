#pragma once
// IQARNFgenEvent: one row per member, in the interface's order. The backplane event output.
// get_SourceChannel is the one member whose returned status is its result.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenEvent.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::event {

using Lib = fgen::LibFgenEvent;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenEvent_get_Source, groups::Event, &Lib::get_Source, kDropped>,
    BridgeRow<m::IQARNFgenEvent_put_Source, groups::Event, &Lib::put_Source, kDropped>,
    BridgeRow<m::IQARNFgenEvent_get_Destination, groups::Event, &Lib::get_Destination, kDropped>,
    BridgeRow<m::IQARNFgenEvent_put_Destination, groups::Event, &Lib::put_Destination, kDropped>,
    BridgeRow<m::IQARNFgenEvent_get_SourceChannel, groups::Event, &Lib::get_SourceChannel, kStored>,
    BridgeRow<m::IQARNFgenEvent_put_SourceChannel, groups::Event, &Lib::put_SourceChannel, kDropped>,
    BridgeRow<m::IQARNFgenEvent_get_Slope, groups::Event, &Lib::get_Slope, kDropped>,
    BridgeRow<m::IQARNFgenEvent_put_Slope, groups::Event, &Lib::put_Slope, kDropped>>;

}  // namespace qarn::driver::capability::event
