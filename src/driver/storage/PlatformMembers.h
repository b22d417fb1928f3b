#pragma once
// IQARNFgenPlatform: one row per member, in the interface's order. Call log, serial number and
// generation state.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::platform {

using Lib = fgen::LibFgenPlatform;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenPlatform_CloseLogFile, groups::Platform, &Lib::CloseLogFile, kDropped>,
    BridgeRow<m::IQARNFgenPlatform_OpenLogFile, groups::Platform, &Lib::OpenLogFile, kDropped>,
    BridgeRow<m::IQARNFgenPlatform_get_SerialNumber, groups::Platform, &Lib::get_SerialNumber, kDropped>,
    BridgeRow<m::IQARNFgenPlatform_get_State, groups::Platform, &Lib::get_State, kDropped>>;

}  // namespace qarn::driver::capability::platform
