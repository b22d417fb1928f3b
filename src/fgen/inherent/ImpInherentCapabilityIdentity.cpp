/*
 * Common identity getters. Each one traces, may check initialisation and checks its output
 * pointer, then fills the output from a virtual provider that the card's class overrides, and
 * reports success. Providers are reached through pointers to members, so passing
 * &Imp::ProvideDescription still dispatches to the override. The instrument model and the firmware
 * revision report a status from the card instead of a fixed success.
 */
#include "fgen/inherent/ImpInherentCapabilityIdentity.h"

#include "fgen/member/ReceivedArray.h"
#include "link/rpc/RpcSystemFunction.h"

namespace qarn::fgen {
namespace {

// Shared by the vendor and instrument-manufacturer providers.
constexpr const char* kVendor = "Kelvane Instruments Corporation";

}  // namespace

// Empty unless a card class overrides it.
std::string ImpInherentCapabilityIdentity::ProvideRevision() { return ""; }
std::string ImpInherentCapabilityIdentity::ProvideVendor() { return kVendor; }
std::string ImpInherentCapabilityIdentity::ProvideInstrumentManufacturer() { return kVendor; }

template <class T>
void ImpInherentCapabilityIdentity::Begin(const char* traceName, bool needsInitialized, const T* val) const {
  Trace(traceName);
  if (needsInitialized) CheckInitialized();
  CheckOutput(val, traceName);
}

LinkStatus ImpInherentCapabilityIdentity::GetText(const char* traceName, bool needsInitialized, TextProvider provider,
                                                  std::string* val) {
  Begin(traceName, needsInitialized, val);
  *val = (this->*provider)();
  return Report(link::status::kSuccess);
}

LinkStatus ImpInherentCapabilityIdentity::GetNumber(const char* traceName, NumberProvider provider, std::int32_t* val) {
  // Number getters never check initialisation.
  Begin(traceName, false, val);
  *val = (this->*provider)();
  return Report(link::status::kSuccess);
}

LinkStatus ImpInherentCapabilityIdentity::get_Description(std::string* val) {
  return GetText("ImpInherentCapabilityIdentity::get_Description", false, &Imp::ProvideDescription, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_Revision(std::string* val) {
  return GetText("ImpInherentCapabilityIdentity::get_Revision", false, &Imp::ProvideRevision, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_Vendor(std::string* val) {
  return GetText("ImpInherentCapabilityIdentity::get_Vendor", false, &Imp::ProvideVendor, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_GroupCapabilities(std::string* val) {
  // Group capabilities and instrument manufacturer need an initialised session; description,
  // revision, vendor, identifier and supported models do not.
  return GetText("ImpInherentCapabilityIdentity::get_GroupCapabilities", true, &Imp::ProvideGroupCapabilities, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_Identifier(std::string* val) {
  return GetText("ImpInherentCapabilityIdentity::get_Identifier", false, &Imp::ProvideIdentifier, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_InstrumentManufacturer(std::string* val) {
  return GetText("ImpInherentCapabilityIdentity::get_InstrumentManufacturer", true, &Imp::ProvideInstrumentManufacturer,
                 val);
}

LinkStatus ImpInherentCapabilityIdentity::get_SupportedInstrumentModels(std::string* val) {
  return GetText("ImpInherentCapabilityIdentity::get_SupportedInstrumentModels", false,
                 &Imp::ProvideSupportedInstrumentModels, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_SpecificationMajorVersion(std::int32_t* val) {
  return GetNumber("ImpInherentCapabilityIdentity::get_SpecificationMajorVersion",
                   &Imp::ProvideSpecificationMajorVersion, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_SpecificationMinorVersion(std::int32_t* val) {
  return GetNumber("ImpInherentCapabilityIdentity::get_SpecificationMinorVersion",
                   &Imp::ProvideSpecificationMinorVersion, val);
}

LinkStatus ImpInherentCapabilityIdentity::get_InstrumentModel(std::string* val) {
  Begin("ImpInherentCapabilityIdentity::get_InstrumentModel", true, val);
  LinkStatus status = link::status::kSuccess;
  *val = ProvideInstrumentModel(&status);
  return Report(status);
}

LinkStatus ImpInherentCapabilityIdentity::get_InstrumentFirmwareRevision(std::string* val) {
  Begin("ImpInherentCapabilityIdentity::get_InstrumentFirmwareRevision", true, val);
  LinkStatus status = link::status::kSuccess;
  // With several mainframes the last controller's answer stands.
  for (const std::int32_t controller : Session().GetConnectionManager().FindModuleIds(link::kRpcModuleController)) {
    // Once a controller fails, the loop stops, so that controller's fallback text is what remains
    // in val.
    if (status < 0) break;
    status = Request(controller, link::kRpcFirmwareRevision, "");
    ReceivedArray<char> revision;
    if (status >= 0) {
      // The reply is read only after a successful send.
      status = Response(controller, link::kRpcFirmwareRevision, "%4 %a1", &revision.count, &revision.elements);
    }
    *val = revision.Arrived() ? revision.Text() : kNotAvailableWhileSimulating;
  }
  return Report(status);
}

}  // namespace qarn::fgen
