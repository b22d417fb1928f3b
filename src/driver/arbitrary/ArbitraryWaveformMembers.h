#pragma once
// IQARNFgenArbitraryWaveform: one row per member, in the interface's order. Waveforms in the
// card's memory.

#include <tuple>

#include "driver/arbitrary/ArrayProcedures.h"
#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::arbitraryWaveform {

using Lib = fgen::LibFgenArbitraryWaveform;

using Table = std::tuple<
    ArrayRow<m::IQARNFgenArbitraryWaveform_Create, groups::ArbitraryWaveform, &Lib::Create, procedures::CreateWaveform>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_Clear, groups::ArbitraryWaveform, &Lib::Clear, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_Configure, groups::ArbitraryWaveform, &Lib::Configure, kDropped>,
    ArrayRow<m::IQARNFgenArbitraryWaveform_Retrieve, groups::ArbitraryWaveform, &Lib::Retrieve, procedures::RetrieveWaveform>,
    ArrayRow<m::IQARNFgenArbitraryWaveform_GetList, groups::ArbitraryWaveform, &Lib::GetList, procedures::HandleList>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_get_Frequency, groups::ArbitraryWaveform, &Lib::get_Frequency, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_put_Frequency, groups::ArbitraryWaveform, &Lib::put_Frequency, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_get_NumberWaveformsMax, groups::ArbitraryWaveform, &Lib::get_NumberWaveformsMax, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_get_Quantum, groups::ArbitraryWaveform, &Lib::get_Quantum, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_get_SizeMax, groups::ArbitraryWaveform, &Lib::get_SizeMax, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_get_SizeMin, groups::ArbitraryWaveform, &Lib::get_SizeMin, kDropped>,
    BridgeRow<m::IQARNFgenArbitraryWaveform_get_Handle, groups::ArbitraryWaveform, &Lib::get_Handle, kDropped>>;

}  // namespace qarn::driver::capability::arbitraryWaveform
