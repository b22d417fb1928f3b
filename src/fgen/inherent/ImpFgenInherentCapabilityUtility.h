/*
 * Adds the card's own utility operations to the shared group and keeps a writable reference to the
 * state.
 */
#pragma once
// Reset, self-test and disable of the function generator card.

#include "fgen/inherent/ImpInherentCapabilityUtility.h"
#include "fgen/session/ImpFgenState.h"

namespace qarn::fgen {

class ImpFgenInherentCapabilityUtility final : public ImpInherentCapabilityUtility {
 public:
  ImpFgenInherentCapabilityUtility(link::LinkSession& session, ImpFgenState& state)
      : ImpInherentCapabilityUtility(session, state), state_(state) {}

  LinkStatus Disable() override;
  LinkStatus Reset() override;
  LinkStatus ResetWithDefaults() override;
  LinkStatus SelfTest(std::int32_t* testResult, std::string* testMessage) override;

 private:
  // Writable state: the base holds it only as const, while Reset and Disable change its caches and
  // flags.
  ImpFgenState& state_;
};

}  // namespace qarn::fgen
