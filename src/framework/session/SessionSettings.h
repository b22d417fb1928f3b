#pragma once
// What session set-up gives a driver object: the six inherent flags with
// their initial copies, the pairs of the option string and of DriverSetup,
// and the DriverSetup text as found.

#include <string>
#include <unordered_map>

namespace qarn::framework {

struct InherentFlags {
  bool cache = true;
  bool interchangeCheck = false;
  bool queryInstrumentStatus = false;
  bool rangeCheck = true;
  bool recordCoercions = false;
  bool simulate = false;

  friend bool operator==(const InherentFlags&, const InherentFlags&) = default;
};

// Lower-cased, trimmed name to value.
using OptionPairMap = std::unordered_map<std::string, std::string>;

struct SessionSettings {
  InherentFlags flags;
  InherentFlags initial;  // the flags as set-up left them
  OptionPairMap optionPairs;
  std::string driverSetup;  // unchanged, neither trimmed nor rewritten
  OptionPairMap driverSetupPairs;
};

}  // namespace qarn::framework
