#pragma once
// IQARNFgenOutput: one row per member, in the interface's order. Output settings per channel and
// for the whole card.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::output {

using Lib = fgen::LibFgenOutput;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenOutput_get_Enabled, groups::Output, &Lib::get_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_Enabled, groups::Output, &Lib::put_Enabled, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_Impedance, groups::Output, &Lib::get_Impedance, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_Impedance, groups::Output, &Lib::put_Impedance, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_OutputMode, groups::Output, &Lib::get_OutputMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_OutputMode, groups::Output, &Lib::put_OutputMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_OperationMode, groups::Output, &Lib::get_OperationMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_OperationMode, groups::Output, &Lib::put_OperationMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_ReferenceClockSource, groups::Output, &Lib::get_ReferenceClockSource, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_ReferenceClockSource, groups::Output, &Lib::put_ReferenceClockSource, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_Count, groups::Output, &Lib::get_Count, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_Name, groups::Output, &Lib::get_Name, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_FilterEnabled, groups::Output, &Lib::get_FilterEnabled, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_FilterEnabled, groups::Output, &Lib::put_FilterEnabled, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_ChannelOutputMode, groups::Output, &Lib::get_ChannelOutputMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_ChannelOutputMode, groups::Output, &Lib::put_ChannelOutputMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_DriveMode, groups::Output, &Lib::get_DriveMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_DriveMode, groups::Output, &Lib::put_DriveMode, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_Range, groups::Output, &Lib::get_Range, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_Range, groups::Output, &Lib::put_Range, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_SenseEnabled, groups::Output, &Lib::get_SenseEnabled, kDropped>,
    BridgeRow<m::IQARNFgenOutput_put_SenseEnabled, groups::Output, &Lib::put_SenseEnabled, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_Value, groups::Output, &Lib::get_Value, kDropped>,
    BridgeRow<m::IQARNFgenOutput_get_ActualRange, groups::Output, &Lib::get_ActualRange, kDropped>>;

}  // namespace qarn::driver::capability::output
