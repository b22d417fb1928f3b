#pragma once
// The fixed identity of a driver, filled by the driver class at construction.

#include <cstdint>
#include <string>

namespace qarn::framework {

struct CDriverIdentity {
  std::string iviCPrefix;
  std::string identifier;
  std::string vendor;
  std::string description;
  std::string revision;
  std::string groupCapabilities;
  // Comma-separated.
  std::string supportedInstrumentModels;
  // The model assumed when simulating without one.
  std::string defaultModel;
  int32_t specificationMinorVersion = 0;
  int32_t specificationMajorVersion = 0;
  bool interchangeCheckSupported = false;
  // Read by the text-command defaults, in milliseconds.
  int32_t ioTimeout1 = 30000;
  int32_t ioTimeout2 = 30000;
  int32_t ioTimeout3 = 30000;
  int32_t maxCoercionRecords = 0;
};

}  // namespace qarn::framework
