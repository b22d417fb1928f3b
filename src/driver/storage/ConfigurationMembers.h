#pragma once
// IQARNFgenConfiguration: one row per member, in the interface's order. Settings stored on the
// card under a name.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenConfiguration.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::configuration {

using Lib = fgen::LibFgenConfiguration;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenConfiguration_Delete, groups::Configuration, &Lib::Delete, kDropped>,
    BridgeRow<m::IQARNFgenConfiguration_DeleteAll, groups::Configuration, &Lib::DeleteAll, kDropped>,
    BridgeRow<m::IQARNFgenConfiguration_Exists, groups::Configuration, &Lib::Exists, kDropped>,
    BridgeRow<m::IQARNFgenConfiguration_Load, groups::Configuration, &Lib::Load, kDropped>,
    BridgeRow<m::IQARNFgenConfiguration_Save, groups::Configuration, &Lib::Save, kDropped>,
    BridgeRow<m::IQARNFgenConfiguration_get_Count, groups::Configuration, &Lib::get_Count, kDropped>,
    BridgeRow<m::IQARNFgenConfiguration_get_List, groups::Configuration, &Lib::get_List, kDropped>>;

}  // namespace qarn::driver::capability::configuration
