/*
 * Abstract interface for the IVI inherent identity group. It reads texts about the driver
 * (description, revision, vendor, group capabilities, identifier, supported models) and about the
 * connected instrument (firmware revision, manufacturer, model). The specification's major and
 * minor version are read as integers. Nothing can be written, and every getter has a matching
 * read-only property member, so a caller can use Vendor.Get() instead of a status-and-pointer
 * call.
 */
#pragma once
// IVI inherent identity: texts that describe the driver and the instrument.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibInherentCapabilityIdentity {
 public:
  virtual ~LibInherentCapabilityIdentity() = default;
  virtual LinkStatus get_Description(std::string* val) = 0;
  virtual LinkStatus get_Revision(std::string* val) = 0;
  virtual LinkStatus get_Vendor(std::string* val) = 0;
  virtual LinkStatus get_GroupCapabilities(std::string* val) = 0;
  virtual LinkStatus get_Identifier(std::string* val) = 0;
  virtual LinkStatus get_InstrumentFirmwareRevision(std::string* val) = 0;
  virtual LinkStatus get_InstrumentManufacturer(std::string* val) = 0;
  virtual LinkStatus get_InstrumentModel(std::string* val) = 0;
  // The two version parts are integers, unlike every other identity value, which is text.
  virtual LinkStatus get_SpecificationMajorVersion(std::int32_t* val) = 0;
  virtual LinkStatus get_SpecificationMinorVersion(std::int32_t* val) = 0;
  virtual LinkStatus get_SupportedInstrumentModels(std::string* val) = 0;

  using Self = LibInherentCapabilityIdentity;
  // Get() starts from an empty string and returns what the getter wrote, while Get(&s) returns the
  // getter's status instead.
  LibPropertyGet<Self, std::string> Description{this, &Self::get_Description};
  LibPropertyGet<Self, std::string> Revision{this, &Self::get_Revision};
  LibPropertyGet<Self, std::string> Vendor{this, &Self::get_Vendor};
  LibPropertyGet<Self, std::string> GroupCapabilities{this, &Self::get_GroupCapabilities};
  LibPropertyGet<Self, std::string> Identifier{this, &Self::get_Identifier};
  LibPropertyGet<Self, std::string> InstrumentFirmwareRevision{this, &Self::get_InstrumentFirmwareRevision};
  LibPropertyGet<Self, std::string> InstrumentManufacturer{this, &Self::get_InstrumentManufacturer};
  LibPropertyGet<Self, std::string> InstrumentModel{this, &Self::get_InstrumentModel};
  LibPropertyGet<Self, std::int32_t> SpecificationMajorVersion{this, &Self::get_SpecificationMajorVersion};
  LibPropertyGet<Self, std::int32_t> SpecificationMinorVersion{this, &Self::get_SpecificationMinorVersion};
  LibPropertyGet<Self, std::string> SupportedInstrumentModels{this, &Self::get_SupportedInstrumentModels};
};

}  // namespace qarn::fgen
