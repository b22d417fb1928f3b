/*
 * Abstract interface for the IVI inherent utility operations: resetting the card with or without
 * defaults, disabling it, locking and unlocking, and the error query and self-test, which each
 * return a code and a message through two output arguments.
 */
#pragma once
// IVI inherent utility: reset, self-test, error query and friends.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibInherentCapabilityUtility {
 public:
  virtual ~LibInherentCapabilityUtility() = default;
  virtual LinkStatus Disable() = 0;
  virtual LinkStatus ErrorQuery(std::int32_t* errorCode, std::string* errorMessage) = 0;
  virtual LinkStatus LockObject() = 0;
  virtual LinkStatus Reset() = 0;
  virtual LinkStatus ResetWithDefaults() = 0;
  virtual LinkStatus SelfTest(std::int32_t* testResult, std::string* testMessage) = 0;
  virtual LinkStatus UnlockObject() = 0;
};

}  // namespace qarn::fgen
