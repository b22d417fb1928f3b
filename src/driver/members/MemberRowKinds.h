#pragma once
// What the capability members' tables are written with: the bridge's row
// kinds and groups, the members' names and the two statuses.

#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "interfaces/MemberInfo.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

namespace capability {
namespace m = interfaces::members;
inline constexpr Status kDropped = Status::Dropped;
inline constexpr Status kStored = Status::Stored;
}  // namespace capability

}  // namespace qarn::driver
