#pragma once
// IQARNFgenEvent's row that the rule does not make: get_SourceChannel is the
// one member of the interface whose returned status is its result.

#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::rows {

using IQARNFgenEvent_get_SourceChannel = BridgeRow<interfaces::members::IQARNFgenEvent_get_SourceChannel, groups::Event,
                                                   &groups::Event::Type::get_SourceChannel, Status::Stored>;

}  // namespace qarn::driver::rows
