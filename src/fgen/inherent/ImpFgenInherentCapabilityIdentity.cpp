/*
 * Fixed identity answers for the function generator card, handed to the shared identity getters
 * through its provider overrides. Only the instrument model is asked of the card itself, by a
 * serial-and-model request followed by reading its reply.
 */
#include "fgen/inherent/ImpFgenInherentCapabilityIdentity.h"

#include "fgen/member/ReceivedArray.h"
#include "link/rpc/RpcSystemFunction.h"

namespace qarn::fgen {

std::string ImpFgenInherentCapabilityIdentity::ProvideDescription() {
  return "Software driver for Kelvane FGEN instruments";
}

std::string ImpFgenInherentCapabilityIdentity::ProvideGroupCapabilities() {
  return "IviFgen,IviFgenAM,IviFgenArbitrary,IviFgenArbitrarySequece,IviArbitraryWaveform,IviFgenCalibration,"
         "IviFgenConfiguration,IviFgenFM,IviFgenMarker,IviFgenOutput,IviFgenPlatform,IviFgenStandardWaveform,"
         "IviFgenTrigger";
}

std::string ImpFgenInherentCapabilityIdentity::ProvideIdentifier() { return "QARNFgen"; }

std::int32_t ImpFgenInherentCapabilityIdentity::ProvideSpecificationMajorVersion() { return 3; }

std::int32_t ImpFgenInherentCapabilityIdentity::ProvideSpecificationMinorVersion() { return 0; }

std::string ImpFgenInherentCapabilityIdentity::ProvideSupportedInstrumentModels() { return "mq5400-7108,mq5400-7104"; }

std::string ImpFgenInherentCapabilityIdentity::ProvideInstrumentModel(LinkStatus* status) {
  const std::vector<std::int32_t> cards = Session().GetConnectionManager().FindModuleIds(kFgenCardType);
  // With no card of this type found, -1 is sent as the card id.
  const std::int32_t card = cards.empty() ? -1 : cards.front();
  *status = Request(card, link::kRpcSerialAndModel, "");
  // A failed send ends here: *status keeps the negative value and the fallback text is returned.
  if (*status < 0) return kNotAvailableWhileSimulating;
  ReceivedArray<char> serial;
  ReceivedArray<char> model;
  *status = Response(card, link::kRpcSerialAndModel, "%4 %a1 %a1", &serial.count, &serial.elements, &model.count,
                     &model.elements);
  // Both arrays must have arrived; the serial is read only for this check, and only the model text
  // is returned.
  return serial.Arrived() && model.Arrived() ? model.Text() : kNotAvailableWhileSimulating;
}

}  // namespace qarn::fgen
