#pragma once
// What the capability members' tables are written with: the bridge's row
// kinds, and ArrayRow for the members whose arrays need steps of their own
// around the one operation (Procedure::Run).

#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "interfaces/MemberInfo.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {

template <const interfaces::MemberInfo& M, class Group, auto Operation, class Procedure>
struct ArrayRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::Arrays;
  using GroupType = Group;
  static constexpr auto kOperation = Operation;
  using ProcedureType = Procedure;
  using StepsType = NoSteps;
};

namespace capability {
namespace m = interfaces::members;
inline constexpr Status kDropped = Status::Dropped;
inline constexpr Status kStored = Status::Stored;
}  // namespace capability

}  // namespace qarn::driver
