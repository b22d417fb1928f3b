#pragma once
// The identity of this driver and of the function generator card.

#include "fgen/inherent/ImpInherentCapabilityIdentity.h"
#include "fgen/session/ImpFgenState.h"

namespace qarn::fgen {

class ImpFgenInherentCapabilityIdentity final : public ImpInherentCapabilityIdentity {
 public:
  ImpFgenInherentCapabilityIdentity(link::LinkSession& session, ImpFgenState& state)
      : ImpInherentCapabilityIdentity(session, state) {}

 protected:
  std::string ProvideDescription() override;
  std::string ProvideGroupCapabilities() override;
  std::string ProvideIdentifier() override;
  // The model text that the card reports with its serial number.
  std::string ProvideInstrumentModel(LinkStatus* status) override;
  std::int32_t ProvideSpecificationMajorVersion() override;
  std::int32_t ProvideSpecificationMinorVersion() override;
  std::string ProvideSupportedInstrumentModels() override;
};

}  // namespace qarn::fgen
