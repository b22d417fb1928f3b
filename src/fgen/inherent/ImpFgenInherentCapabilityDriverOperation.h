#pragma once
// Driver operation of the function generator: the generic settings as they are.

#include "fgen/inherent/ImpInherentCapabilityDriverOperation.h"
#include "fgen/session/ImpFgenState.h"

namespace qarn::fgen {

class ImpFgenInherentCapabilityDriverOperation final : public ImpInherentCapabilityDriverOperation {
 public:
  ImpFgenInherentCapabilityDriverOperation(link::LinkSession& session, ImpFgenState& state)
      : ImpInherentCapabilityDriverOperation(session, state) {}
};

}  // namespace qarn::fgen
