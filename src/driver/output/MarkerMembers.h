#pragma once
// IQARNFgenMarker: one row per member, in the interface's order. The card's marker output; no
// member takes a channel name.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenMarker.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::marker {

using Lib = fgen::LibFgenMarker;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenMarker_get_Enabled, groups::Marker, &Lib::get_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenMarker_put_Enabled, groups::Marker, &Lib::put_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenMarker_get_Slope, groups::Marker, &Lib::get_Slope, kDropped>,
    BridgeRow<m::IQARNFgenMarker_put_Slope, groups::Marker, &Lib::put_Slope, kDropped>,
    BridgeRow<m::IQARNFgenMarker_get_Source, groups::Marker, &Lib::get_Source, kDropped>,
    BridgeRow<m::IQARNFgenMarker_put_Source, groups::Marker, &Lib::put_Source, kDropped>,
    BridgeRow<m::IQARNFgenMarker_get_Width, groups::Marker, &Lib::get_Width, kDropped>,
    BridgeRow<m::IQARNFgenMarker_put_Width, groups::Marker, &Lib::put_Width, kDropped>,
    BridgeRow<m::IQARNFgenMarker_get_Position, groups::Marker, &Lib::get_Position, kDropped>,
    BridgeRow<m::IQARNFgenMarker_put_Position, groups::Marker, &Lib::put_Position, kDropped>>;

}  // namespace qarn::driver::capability::marker
