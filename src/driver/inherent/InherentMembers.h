#pragma once
// The driver class's inherent members: IIviDriver, the two identity
// interfaces, IIviDriverOperation, IIviDriverUtility, IQARNFgen and the
// interface getters of IIviFgen and IIviFgenArbitrary, one row each.

#include <tuple>

#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "driver/inherent/InherentSteps.h"
#include "fgen/interfaces/LibInherentCapabilityDriverOperation.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver {
namespace inherent {

namespace m = interfaces::members;
using fgen::LibFgen;
using framework::CDriver;
using Identity = fgen::LibInherentCapabilityIdentity;
using Operation = fgen::LibInherentCapabilityDriverOperation;
using Utility = fgen::LibInherentCapabilityUtility;
constexpr Status kStored = Status::Stored;
constexpr Status kDropped = Status::Dropped;

using MemberTable = std::tuple<
    // IIviDriver
    FrameworkRow<m::IIviDriver_Close, &CDriver::Close>,
    FrameworkRow<m::IIviDriver_Initialize, &CDriver::Initialize, steps::KeepInitializeFlags>,
    ChildRow<m::IIviDriver_get_DriverOperation, IIviDriverOperation>,
    ChildRow<m::IIviDriver_get_Identity, IIviDriverIdentity>, ChildRow<m::IIviDriver_get_Utility, IIviDriverUtility>,
    BridgeRow<m::IIviDriver_get_Initialized, Root, &LibFgen::get_Initialized, kStored>,
    // IIviComponentIdentity and IIviDriverIdentity
    BridgeRow<m::IIviComponentIdentity_get_Description, groups::Identity, &Identity::get_Description, kStored>,
    FrameworkRow<m::IIviComponentIdentity_get_Revision, &CDriver::get_Revision>,
    BridgeRow<m::IIviComponentIdentity_get_Vendor, groups::Identity, &Identity::get_Vendor, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_InstrumentManufacturer, groups::Identity, &Identity::get_InstrumentManufacturer,
              kStored>,
    BridgeRow<m::IIviDriverIdentity_get_InstrumentModel, groups::Identity, &Identity::get_InstrumentModel, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_InstrumentFirmwareRevision, groups::Identity,
              &Identity::get_InstrumentFirmwareRevision, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_Identifier, groups::Identity, &Identity::get_Identifier, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_SupportedInstrumentModels, groups::Identity,
              &Identity::get_SupportedInstrumentModels, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_SpecificationMajorVersion, groups::Identity,
              &Identity::get_SpecificationMajorVersion, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_SpecificationMinorVersion, groups::Identity,
              &Identity::get_SpecificationMinorVersion, kStored>,
    BridgeRow<m::IIviDriverIdentity_get_GroupCapabilities, groups::Identity, &Identity::get_GroupCapabilities, kStored>,
    // IIviDriverOperation
    BridgeRow<m::IIviDriverOperation_GetNextCoercionRecord, groups::DriverOperation, &Operation::GetNextCoercionRecord,
              kStored>,
    BridgeRow<m::IIviDriverOperation_ResetInterchangeCheck, groups::DriverOperation, &Operation::ResetInterchangeCheck,
              kStored>,
    BridgeRow<m::IIviDriverOperation_GetNextInterchangeWarning, groups::DriverOperation,
              &Operation::GetNextInterchangeWarning, kStored>,
    BridgeRow<m::IIviDriverOperation_ClearInterchangeWarnings, groups::DriverOperation,
              &Operation::ClearInterchangeWarnings, kStored>,
    BridgeRow<m::IIviDriverOperation_InvalidateAllAttributes, groups::DriverOperation,
              &Operation::InvalidateAllAttributes, kStored>,
    BridgeRow<m::IIviDriverOperation_get_LogicalName, groups::DriverOperation, &Operation::get_LogicalName, kStored>,
    BridgeRow<m::IIviDriverOperation_get_IoResourceDescriptor, groups::DriverOperation,
              &Operation::get_IoResourceDescriptor, kStored>,
    BridgeRow<m::IIviDriverOperation_get_Cache, groups::DriverOperation, &Operation::get_Cache, kStored>,
    BridgeRow<m::IIviDriverOperation_put_Cache, groups::DriverOperation, &Operation::put_Cache, kStored,
              steps::FrameworkCache>,
    BridgeRow<m::IIviDriverOperation_get_InterchangeCheck, groups::DriverOperation, &Operation::get_InterchangeCheck,
              kStored>,
    BridgeRow<m::IIviDriverOperation_put_InterchangeCheck, groups::DriverOperation, &Operation::put_InterchangeCheck,
              kStored>,
    BridgeRow<m::IIviDriverOperation_get_QueryInstrumentStatus, groups::DriverOperation,
              &Operation::get_QueryInstrumentStatus, kStored>,
    BridgeRow<m::IIviDriverOperation_put_QueryInstrumentStatus, groups::DriverOperation,
              &Operation::put_QueryInstrumentStatus, kStored>,
    BridgeRow<m::IIviDriverOperation_get_RangeCheck, groups::DriverOperation, &Operation::get_RangeCheck, kStored>,
    BridgeRow<m::IIviDriverOperation_put_RangeCheck, groups::DriverOperation, &Operation::put_RangeCheck, kStored>,
    BridgeRow<m::IIviDriverOperation_get_RecordCoercions, groups::DriverOperation, &Operation::get_RecordCoercions,
              kStored>,
    BridgeRow<m::IIviDriverOperation_put_RecordCoercions, groups::DriverOperation, &Operation::put_RecordCoercions,
              kStored>,
    BridgeRow<m::IIviDriverOperation_get_Simulate, groups::DriverOperation, &Operation::get_Simulate, kDropped>,
    BridgeRow<m::IIviDriverOperation_put_Simulate, groups::DriverOperation, &Operation::put_Simulate, kStored,
              steps::FrameworkSimulate>,
    BridgeRow<m::IIviDriverOperation_get_DriverSetup, groups::DriverOperation, &Operation::get_DriverSetup, kStored>,
    // IIviDriverUtility (ResetWithDefaults is the COM face's)
    FrameworkRow<m::IIviDriverUtility_UnlockObject, &CDriver::UnlockObject>,
    FrameworkRow<m::IIviDriverUtility_LockObject, &CDriver::LockObject>,
    BridgeRow<m::IIviDriverUtility_ErrorQuery, groups::Utility, &Utility::ErrorQuery, kDropped, steps::ClearReport>,
    BridgeRow<m::IIviDriverUtility_SelfTest, groups::Utility, &Utility::SelfTest, kDropped, steps::ClearReport>,
    BridgeRow<m::IIviDriverUtility_Disable, groups::Utility, &Utility::Disable, kDropped>,
    BridgeRow<m::IIviDriverUtility_Reset, groups::Utility, &Utility::Reset, kDropped, steps::ResetNodes>,
    // IQARNFgen
    BridgeRow<m::IQARNFgen_AbortGeneration, Root, &LibFgen::AbortGeneration, kDropped>,
    BridgeRow<m::IQARNFgen_InitiateGeneration, Root, &LibFgen::InitiateGeneration, kDropped>,
    ChildRow<m::IQARNFgen_get_Output, IQARNFgenOutput>, ChildRow<m::IQARNFgen_get_Trigger, IQARNFgenTrigger>,
    ChildRow<m::IQARNFgen_get_StandardWaveform, IQARNFgenStandardWaveform>,
    ChildRow<m::IQARNFgen_get_Arbitrary, IQARNFgenArbitrary>, ChildRow<m::IQARNFgen_get_AM, IQARNFgenAM>,
    ChildRow<m::IQARNFgen_get_FM, IQARNFgenFM>, ChildRow<m::IQARNFgen_get_Marker, IQARNFgenMarker>,
    ChildRow<m::IQARNFgen_get_Calibration, IQARNFgenCalibration>,
    ChildRow<m::IQARNFgen_get_Configuration, IQARNFgenConfiguration>,
    ChildRow<m::IQARNFgen_get_Platform, IQARNFgenPlatform>, ChildRow<m::IQARNFgen_get_Event, IQARNFgenEvent>,
    // Interface getters of the class-compliant interfaces
    ChildRow<m::IIviFgenArbitrary_get_Sequence, IIviFgenArbitrarySequence>,
    ChildRow<m::IIviFgenArbitrary_get_Waveform, IIviFgenArbitraryWaveform>,
    ChildRow<m::IIviFgen_get_Output, IIviFgenOutput>, ChildRow<m::IIviFgen_get_Trigger, IIviFgenTrigger>,
    ChildRow<m::IIviFgen_get_StandardWaveform, IIviFgenStandardWaveform>,
    ChildRow<m::IIviFgen_get_Arbitrary, IIviFgenArbitrary>, ChildRow<m::IIviFgen_get_AM, IIviFgenAM>,
    ChildRow<m::IIviFgen_get_FM, IIviFgenFM>>;

}  // namespace inherent


}  // namespace qarn::driver
