#pragma once
// IQARNFgenArbitrarySequence: one row per member, in the interface's order. Sequences of waveforms
// with loop counts in the card's memory.

#include <tuple>

#include "driver/arbitrary/ArrayProcedures.h"
#include "driver/members/MemberRowKinds.h"
#include "fgen/interfaces/LibFgenArbitrarySequence.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::capability::arbitrarySequence {

using Lib = fgen::LibFgenArbitrarySequence;

using Table = std::tuple<
    ArrayRow<m::IQARNFgenArbitrarySequence_Create, groups::ArbitrarySequence, &Lib::Create, procedures::CreateSequence>,
    BridgeRow<m::IQARNFgenArbitrarySequence_Clear, groups::ArbitrarySequence, &Lib::Clear, kDropped>,
    BridgeRow<m::IQARNFgenArbitrarySequence_Configure, groups::ArbitrarySequence, &Lib::Configure, kDropped>,
    ArrayRow<m::IQARNFgenArbitrarySequence_GetList, groups::ArbitrarySequence, &Lib::GetList, procedures::HandleList>,
    ArrayRow<m::IQARNFgenArbitrarySequence_Retrieve, groups::ArbitrarySequence, &Lib::Retrieve, procedures::RetrieveSequence>,
    BridgeRow<m::IQARNFgenArbitrarySequence_get_LengthMax, groups::ArbitrarySequence, &Lib::get_LengthMax, kDropped>,
    BridgeRow<m::IQARNFgenArbitrarySequence_get_LengthMin, groups::ArbitrarySequence, &Lib::get_LengthMin, kDropped>,
    BridgeRow<m::IQARNFgenArbitrarySequence_get_LoopCountMax, groups::ArbitrarySequence, &Lib::get_LoopCountMax, kDropped>,
    BridgeRow<m::IQARNFgenArbitrarySequence_get_NumberSequencesMax, groups::ArbitrarySequence, &Lib::get_NumberSequencesMax, kDropped>,
    BridgeRow<m::IQARNFgenArbitrarySequence_get_AsyncAdvance, groups::ArbitrarySequence, &Lib::get_AsyncAdvance, kDropped>,
    BridgeRow<m::IQARNFgenArbitrarySequence_put_AsyncAdvance, groups::ArbitrarySequence, &Lib::put_AsyncAdvance, kDropped>>;

}  // namespace qarn::driver::capability::arbitrarySequence
