#pragma once
// IQARNFgenArbitraryWaveform's rows that the rule does not make: the members
// whose arrays need steps of their own.

#include "driver/arbitrary/ArrayProcedures.h"
#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::rows {

using Waveform = groups::ArbitraryWaveform;

using IQARNFgenArbitraryWaveform_Create = ArrayRow<interfaces::members::IQARNFgenArbitraryWaveform_Create, Waveform,
                                                   &Waveform::Type::Create, procedures::CreateWaveform>;
using IQARNFgenArbitraryWaveform_Retrieve = ArrayRow<interfaces::members::IQARNFgenArbitraryWaveform_Retrieve, Waveform,
                                                     &Waveform::Type::Retrieve, procedures::RetrieveWaveform>;
using IQARNFgenArbitraryWaveform_GetList = ArrayRow<interfaces::members::IQARNFgenArbitraryWaveform_GetList, Waveform,
                                                    &Waveform::Type::GetList, procedures::HandleList>;

}  // namespace qarn::driver::rows
