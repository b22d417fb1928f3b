#pragma once
// IQARNFgenStandardWaveform: one row per member, in the interface's order. The built-in waveform
// of each channel.

#include <tuple>

#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::standardWaveform {

using Lib = fgen::LibFgenStandardWaveform;

using Table = std::tuple<
    BridgeRow<m::IQARNFgenStandardWaveform_Configure, groups::StandardWaveform, &Lib::Configure, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_get_DutyCycleHigh, groups::StandardWaveform, &Lib::get_DutyCycleHigh, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_put_DutyCycleHigh, groups::StandardWaveform, &Lib::put_DutyCycleHigh, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_get_Amplitude, groups::StandardWaveform, &Lib::get_Amplitude, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_put_Amplitude, groups::StandardWaveform, &Lib::put_Amplitude, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_get_DCOffset, groups::StandardWaveform, &Lib::get_DCOffset, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_put_DCOffset, groups::StandardWaveform, &Lib::put_DCOffset, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_get_Frequency, groups::StandardWaveform, &Lib::get_Frequency, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_put_Frequency, groups::StandardWaveform, &Lib::put_Frequency, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_get_StartPhase, groups::StandardWaveform, &Lib::get_StartPhase, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_put_StartPhase, groups::StandardWaveform, &Lib::put_StartPhase, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_get_Waveform, groups::StandardWaveform, &Lib::get_Waveform, kDropped>,
    BridgeRow<m::IQARNFgenStandardWaveform_put_Waveform, groups::StandardWaveform, &Lib::put_Waveform, kDropped>>;

}  // namespace qarn::driver::capability::standardWaveform
