#pragma once
// The driver class's inherent rows that the rule does not make: the
// framework's functions, the members with steps of their own and the
// getter whose returned status is dropped. The generated table of every
// inherent row, inherent::MemberTable, follows them.

#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "driver/inherent/InherentSteps.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::rows {

namespace m = interfaces::members;
using framework::CDriver;
using Operation = groups::DriverOperation;
using Utility = groups::Utility;

// IIviDriver
using IIviDriver_Close = FrameworkRow<m::IIviDriver_Close, &CDriver::Close>;
using IIviDriver_Initialize = FrameworkRow<m::IIviDriver_Initialize, &CDriver::Initialize, steps::KeepInitializeFlags>;
// IIviComponentIdentity
using IIviComponentIdentity_get_Revision = FrameworkRow<m::IIviComponentIdentity_get_Revision, &CDriver::get_Revision>;
// IIviDriverOperation
using IIviDriverOperation_put_Cache = BridgeRow<m::IIviDriverOperation_put_Cache, Operation,
                                                &Operation::Type::put_Cache, Status::Stored, steps::FrameworkCache>;
using IIviDriverOperation_get_Simulate =
    BridgeRow<m::IIviDriverOperation_get_Simulate, Operation, &Operation::Type::get_Simulate, Status::Dropped>;
using IIviDriverOperation_put_Simulate =
    BridgeRow<m::IIviDriverOperation_put_Simulate, Operation, &Operation::Type::put_Simulate, Status::Stored,
              steps::FrameworkSimulate>;
// IIviDriverUtility (ResetWithDefaults is the COM face's)
using IIviDriverUtility_Reset =
    BridgeRow<m::IIviDriverUtility_Reset, Utility, &Utility::Type::Reset, Status::Dropped, steps::ResetNodes>;
using IIviDriverUtility_SelfTest =
    BridgeRow<m::IIviDriverUtility_SelfTest, Utility, &Utility::Type::SelfTest, Status::Dropped, steps::ClearReport>;
using IIviDriverUtility_ErrorQuery = BridgeRow<m::IIviDriverUtility_ErrorQuery, Utility, &Utility::Type::ErrorQuery,
                                               Status::Dropped, steps::ClearReport>;
using IIviDriverUtility_LockObject = FrameworkRow<m::IIviDriverUtility_LockObject, &CDriver::LockObject>;
using IIviDriverUtility_UnlockObject = FrameworkRow<m::IIviDriverUtility_UnlockObject, &CDriver::UnlockObject>;

}  // namespace qarn::driver::rows

// After the rows it names: inherent::MemberTable.
#include "driver/QARNFgenInherentRows.h"
