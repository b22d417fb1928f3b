/*
 * Abstract interface for session behaviour in the IVI inherent driver-operation group. It holds
 * switches for caching, interchange checking, instrument status queries, range checking, coercion
 * recording and simulation. It also reads the setup, resource and logical-name texts, and the
 * coercion-record and interchange-warning queues one entry per call. Every property is also a
 * property member, read-only where no put_ exists.
 */
#pragma once
// IVI inherent driver operation: the session's settings.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibInherentCapabilityDriverOperation {
 public:
  virtual ~LibInherentCapabilityDriverOperation() = default;
  virtual LinkStatus ClearInterchangeWarnings() = 0;
  // Each call yields the next queued record through val, so a caller drains the queue with
  // repeated calls.
  virtual LinkStatus GetNextCoercionRecord(std::string* val) = 0;
  virtual LinkStatus GetNextInterchangeWarning(std::string* val) = 0;
  virtual LinkStatus InvalidateAllAttributes() = 0;
  virtual LinkStatus ResetInterchangeCheck() = 0;
  virtual LinkStatus get_DriverSetup(std::string* val) = 0;
  virtual LinkStatus get_IoResourceDescriptor(std::string* val) = 0;
  virtual LinkStatus get_LogicalName(std::string* val) = 0;
  virtual LinkStatus get_InterchangeCheck(bool* val) = 0;
  virtual LinkStatus put_InterchangeCheck(bool val) = 0;
  virtual LinkStatus get_Cache(bool* val) = 0;
  virtual LinkStatus put_Cache(bool val) = 0;
  virtual LinkStatus get_QueryInstrumentStatus(bool* val) = 0;
  virtual LinkStatus put_QueryInstrumentStatus(bool val) = 0;
  virtual LinkStatus get_RangeCheck(bool* val) = 0;
  virtual LinkStatus put_RangeCheck(bool val) = 0;
  virtual LinkStatus get_RecordCoercions(bool* val) = 0;
  virtual LinkStatus put_RecordCoercions(bool val) = 0;
  // In simulation, per CardAccess, nothing is sent to the card and getters return cached values.
  virtual LinkStatus get_Simulate(bool* val) = 0;
  virtual LinkStatus put_Simulate(bool val) = 0;

  using Self = LibInherentCapabilityDriverOperation;
  // Read-only members for the three texts, which have no put_.
  LibPropertyGet<Self, std::string> DriverSetup{this, &Self::get_DriverSetup};
  LibPropertyGet<Self, std::string> IoResourceDescriptor{this, &Self::get_IoResourceDescriptor};
  LibPropertyGet<Self, std::string> LogicalName{this, &Self::get_LogicalName};
  // Read-write members for the six switches, each bound to its get_/put_ pair.
  LibPropertyGetPut<Self, bool> InterchangeCheck{this, &Self::get_InterchangeCheck, &Self::put_InterchangeCheck};
  LibPropertyGetPut<Self, bool> Cache{this, &Self::get_Cache, &Self::put_Cache};
  LibPropertyGetPut<Self, bool> QueryInstrumentStatus{this, &Self::get_QueryInstrumentStatus,
                                                      &Self::put_QueryInstrumentStatus};
  LibPropertyGetPut<Self, bool> RangeCheck{this, &Self::get_RangeCheck, &Self::put_RangeCheck};
  LibPropertyGetPut<Self, bool> RecordCoercions{this, &Self::get_RecordCoercions, &Self::put_RecordCoercions};
  LibPropertyGetPut<Self, bool> Simulate{this, &Self::get_Simulate, &Self::put_Simulate};
};

}  // namespace qarn::fgen
