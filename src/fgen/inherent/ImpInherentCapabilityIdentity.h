#pragma once
// Identity getters for any card type. Most values come from virtual
// providers that the card's own class supplies; the firmware revision is
// asked of the mainframe controllers.

#include <string>

#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/member/LinkAccess.h"

namespace qarn::fgen {

class ImpInherentCapabilityIdentity : public LibInherentCapabilityIdentity, protected LinkAccess {
 public:
  ImpInherentCapabilityIdentity(link::LinkSession& session, const State& state) : LinkAccess(session, state) {}

  LinkStatus get_Description(std::string* val) override;
  LinkStatus get_Revision(std::string* val) override;
  LinkStatus get_Vendor(std::string* val) override;
  LinkStatus get_GroupCapabilities(std::string* val) override;
  LinkStatus get_Identifier(std::string* val) override;
  LinkStatus get_InstrumentFirmwareRevision(std::string* val) override;
  LinkStatus get_InstrumentManufacturer(std::string* val) override;
  LinkStatus get_InstrumentModel(std::string* val) override;
  LinkStatus get_SpecificationMajorVersion(std::int32_t* val) override;
  LinkStatus get_SpecificationMinorVersion(std::int32_t* val) override;
  LinkStatus get_SupportedInstrumentModels(std::string* val) override;

 protected:
  virtual std::string ProvideDescription() = 0;
  virtual std::string ProvideRevision();
  virtual std::string ProvideVendor();
  virtual std::string ProvideGroupCapabilities() = 0;
  virtual std::string ProvideIdentifier() = 0;
  virtual std::string ProvideInstrumentManufacturer();
  virtual std::string ProvideInstrumentModel(LinkStatus* status) = 0;
  virtual std::int32_t ProvideSpecificationMajorVersion() = 0;
  virtual std::int32_t ProvideSpecificationMinorVersion() = 0;
  virtual std::string ProvideSupportedInstrumentModels() = 0;

 private:
  using Imp = ImpInherentCapabilityIdentity;
  using TextProvider = std::string (ImpInherentCapabilityIdentity::*)();
  using NumberProvider = std::int32_t (ImpInherentCapabilityIdentity::*)();
  // Trace, initialised check (where the getter has one), output check.
  template <class T>
  void Begin(const char* traceName, bool needsInitialized, const T* val) const;
  LinkStatus GetText(const char* traceName, bool needsInitialized, TextProvider provider, std::string* val);
  LinkStatus GetNumber(const char* traceName, NumberProvider provider, std::int32_t* val);
};

// What a text getter gives when the instrument did not answer with one.
inline constexpr const char* kNotAvailableWhileSimulating = "Not available while simulating";

}  // namespace qarn::fgen
