#pragma once
// The instrument-level settings of a link session. The IVI DriverOperation
// members read and write them; a value-initialised record holds the reset
// values.

#include <cstdint>
#include <string>

namespace qarn::link {

struct SessionOptions {
  bool cache = true;
  std::string driverSetup;  // as Initialize split it: blanks removed, lower-cased
  std::string ioResourceDescriptor;
  bool interchangeCheck = false;
  std::string spareText;  // nothing sets it
  bool queryInstrumentStatus = false;
  bool rangeCheck = true;
  bool recordCoercions = false;
  bool simulationLocked = false;  // simulating since Initialize
  bool resetAtInitialize = false;
  bool identityQueryAtInitialize = false;
  std::int32_t singleSlot = -1;
  bool individualRelayMode = false;
  std::int32_t moduleType = -1;  // the type the error manager polls and queries

  friend bool operator==(const SessionOptions&, const SessionOptions&) = default;
};

}  // namespace qarn::link
