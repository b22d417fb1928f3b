#pragma once
// IQARNFgenArbitrarySequence's rows that the rule does not make: the members
// whose arrays need steps of their own.

#include "driver/arbitrary/ArrayProcedures.h"
#include "driver/bridge/Groups.h"
#include "driver/bridge/MemberRows.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::rows {

using Sequence = groups::ArbitrarySequence;

using IQARNFgenArbitrarySequence_Create = ArrayRow<interfaces::members::IQARNFgenArbitrarySequence_Create, Sequence,
                                                   &Sequence::Type::Create, procedures::CreateSequence>;
using IQARNFgenArbitrarySequence_GetList = ArrayRow<interfaces::members::IQARNFgenArbitrarySequence_GetList, Sequence,
                                                    &Sequence::Type::GetList, procedures::HandleList>;
using IQARNFgenArbitrarySequence_Retrieve = ArrayRow<interfaces::members::IQARNFgenArbitrarySequence_Retrieve, Sequence,
                                                     &Sequence::Type::Retrieve, procedures::RetrieveSequence>;

}  // namespace qarn::driver::rows
