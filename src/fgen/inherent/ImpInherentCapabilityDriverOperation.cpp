/*
 * Driver-operation getters and setters that read and write the session options directly. Each
 * boolean option is described by one static Flag row, and its paired get_ and put_ members hand
 * that row to GetFlag or PutFlag. Text getters go through GetText, and the warning and invalidate
 * calls go through Nothing, which only traces and reports success.
 */
#include "fgen/inherent/ImpInherentCapabilityDriverOperation.h"

namespace qarn::fgen {
using Imp = ImpInherentCapabilityDriverOperation;
using link::SessionOptions;

// Each row lists the getter and setter trace names, the option member, then the getter's
// initialised-check and plain-trace switches.
const Imp::Flag Imp::kInterchangeCheck{"ImpInherentCapabilityDriverOperation::get_InterchangeCheck",
                                       "ImpInherentCapabilityDriverOperation::put_InterchangeCheck",
                                       &SessionOptions::interchangeCheck, false, true};
const Imp::Flag Imp::kCache{"ImpInherentCapabilityDriverOperation::get_Cache",
                            "ImpInherentCapabilityDriverOperation::put_Cache", &SessionOptions::cache, false, true};
// The only row whose getter requires an initialised session and traces its name alone; the other
// four rows are the reverse.
const Imp::Flag Imp::kQueryInstrumentStatus{"ImpInherentCapabilityDriverOperation::get_QueryInstrumentStatus",
                                            "ImpInherentCapabilityDriverOperation::put_QueryInstrumentStatus",
                                            &SessionOptions::queryInstrumentStatus, true, false};
const Imp::Flag Imp::kRangeCheck{"ImpInherentCapabilityDriverOperation::get_RangeCheck",
                                 "ImpInherentCapabilityDriverOperation::put_RangeCheck", &SessionOptions::rangeCheck,
                                 false, true};
const Imp::Flag Imp::kRecordCoercions{"ImpInherentCapabilityDriverOperation::get_RecordCoercions",
                                      "ImpInherentCapabilityDriverOperation::put_RecordCoercions",
                                      &SessionOptions::recordCoercions, false, true};

LinkStatus Imp::GetFlag(const Flag& flag, bool* val) {
  if (flag.getTracesPlain) {
    Trace(flag.getName, Plain("val"));
  } else {
    Trace(flag.getName);
  }
  // Getters check initialisation only when the row asks for it.
  if (flag.getNeedsInitialized) CheckInitialized();
  CheckOutput(val, flag.getName);
  *val = Session().GetSessionOptions().*flag.field;
  return Report(link::status::kSuccess);
}

LinkStatus Imp::PutFlag(const Flag& flag, bool val) {
  Trace(flag.putName, Arg("val", val));
  // Writes happen whether or not the session is initialised.
  Session().GetSessionOptions().*flag.field = val;
  return Report(link::status::kSuccess);
}

LinkStatus Imp::Nothing(const char* traceName) {
  Trace(traceName);
  return Report(link::status::kSuccess);
}

// Shared body for the text getters: trace, optional initialised check, output check, then a copy
// of text into val.
LinkStatus Imp::GetText(const char* traceName, bool needsInitialized, bool tracesPlain, const std::string& text,
                        std::string* val) {
  if (tracesPlain) {
    Trace(traceName, Plain("val"));
  } else {
    Trace(traceName);
  }
  if (needsInitialized) CheckInitialized();
  CheckOutput(val, traceName);
  *val = text;
  return Report(link::status::kSuccess);
}

LinkStatus Imp::ClearInterchangeWarnings() {
  return Nothing("ImpInherentCapabilityDriverOperation::ClearInterchangeWarnings");
}

LinkStatus Imp::InvalidateAllAttributes() {
  return Nothing("ImpInherentCapabilityDriverOperation::InvalidateAllAttributes");
}

LinkStatus Imp::ResetInterchangeCheck() {
  // Clears the interchange-check option, then traces and reports like the other no-op calls.
  Session().GetSessionOptions().interchangeCheck = false;
  return Nothing("ImpInherentCapabilityDriverOperation::ResetInterchangeCheck");
}

LinkStatus Imp::GetNextCoercionRecord(std::string* val) {
  // An empty string is passed as the text, so this getter always returns empty.
  return GetText("ImpInherentCapabilityDriverOperation::GetNextCoercionRecord", false, false, {}, val);
}

LinkStatus Imp::GetNextInterchangeWarning(std::string* val) {
  // Likewise always empty.
  return GetText("ImpInherentCapabilityDriverOperation::GetNextInterchangeWarning", false, false, {}, val);
}

LinkStatus Imp::get_DriverSetup(std::string* val) {
  // Needs an initialised session; returns the driver-setup text held in the session options.
  return GetText("ImpInherentCapabilityDriverOperation::get_DriverSetup", true, false,
                 Session().GetSessionOptions().driverSetup, val);
}

LinkStatus Imp::get_IoResourceDescriptor(std::string* val) {
  return GetText("ImpInherentCapabilityDriverOperation::get_IoResourceDescriptor", true, false,
                 Session().GetSessionOptions().ioResourceDescriptor, val);
}

LinkStatus Imp::get_LogicalName(std::string* val) {
  // Always empty, with the plain trace form and no initialised check.
  return GetText("ImpInherentCapabilityDriverOperation::get_LogicalName", false, true, {}, val);
}

LinkStatus Imp::get_InterchangeCheck(bool* val) { return GetFlag(kInterchangeCheck, val); }
LinkStatus Imp::put_InterchangeCheck(bool val) { return PutFlag(kInterchangeCheck, val); }
LinkStatus Imp::get_Cache(bool* val) { return GetFlag(kCache, val); }
LinkStatus Imp::put_Cache(bool val) { return PutFlag(kCache, val); }
LinkStatus Imp::get_QueryInstrumentStatus(bool* val) { return GetFlag(kQueryInstrumentStatus, val); }
LinkStatus Imp::put_QueryInstrumentStatus(bool val) { return PutFlag(kQueryInstrumentStatus, val); }
LinkStatus Imp::get_RangeCheck(bool* val) { return GetFlag(kRangeCheck, val); }
LinkStatus Imp::put_RangeCheck(bool val) { return PutFlag(kRangeCheck, val); }
LinkStatus Imp::get_RecordCoercions(bool* val) { return GetFlag(kRecordCoercions, val); }
LinkStatus Imp::put_RecordCoercions(bool val) { return PutFlag(kRecordCoercions, val); }

LinkStatus Imp::get_Simulate(bool* val) {
  constexpr const char* kTraceName = "ImpInherentCapabilityDriverOperation::get_Simulate";
  Trace(kTraceName);
  // Unlike the flag getters, both simulation members check initialisation.
  CheckInitialized();
  CheckOutput(val, kTraceName);
  *val = Session().GetSimulate();
  return Report(link::status::kSuccess);
}

LinkStatus Imp::put_Simulate(bool val) {
  Trace("ImpInherentCapabilityDriverOperation::put_Simulate", Arg("val", val));
  CheckInitialized();
  // The status from SetSimulate is what Report receives, so a refused change reaches the caller.
  return Report(Session().SetSimulate(val));
}

}  // namespace qarn::fgen
