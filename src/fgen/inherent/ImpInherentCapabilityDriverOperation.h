/*
 * Declares the driver-operation group. It inherits LinkAccess as protected, so the tracing,
 * checking and reporting helpers are usable inside but not by callers. The boolean options share
 * one table-driven path through the private Flag rows.
 */
#pragma once
// IVI driver operation over the session's settings; nothing is sent to the
// card.

#include "fgen/interfaces/LibInherentCapabilityDriverOperation.h"
#include "fgen/member/LinkAccess.h"
#include "link/session/SessionOptions.h"

namespace qarn::fgen {

class ImpInherentCapabilityDriverOperation : public LibInherentCapabilityDriverOperation, protected LinkAccess {
 public:
  // The state is held only as const; this group changes session options, never the state.
  ImpInherentCapabilityDriverOperation(link::LinkSession& session, const State& state) : LinkAccess(session, state) {}

  LinkStatus ClearInterchangeWarnings() override;
  LinkStatus GetNextCoercionRecord(std::string* val) override;
  LinkStatus GetNextInterchangeWarning(std::string* val) override;
  LinkStatus InvalidateAllAttributes() override;
  LinkStatus ResetInterchangeCheck() override;
  LinkStatus get_DriverSetup(std::string* val) override;
  LinkStatus get_IoResourceDescriptor(std::string* val) override;
  LinkStatus get_LogicalName(std::string* val) override;
  LinkStatus get_InterchangeCheck(bool* val) override;
  LinkStatus put_InterchangeCheck(bool val) override;
  LinkStatus get_Cache(bool* val) override;
  LinkStatus put_Cache(bool val) override;
  LinkStatus get_QueryInstrumentStatus(bool* val) override;
  LinkStatus put_QueryInstrumentStatus(bool val) override;
  LinkStatus get_RangeCheck(bool* val) override;
  LinkStatus put_RangeCheck(bool val) override;
  LinkStatus get_RecordCoercions(bool* val) override;
  LinkStatus put_RecordCoercions(bool val) override;
  LinkStatus get_Simulate(bool* val) override;
  LinkStatus put_Simulate(bool val) override;

 private:
  // One flag of the settings and how its two members trace and check.
  struct Flag {
    // Trace name used by the getter and for its output check.
    const char* getName;
    // Trace name used by the setter.
    const char* putName;
    // Pointer to the bool member of SessionOptions that both accessors read or write.
    bool link::SessionOptions::*field;
    // Applies to the getter only; the setter never checks.
    bool getNeedsInitialized;
    bool getTracesPlain;  // the getter's line carries "val" alone
  };
  // Defined in the source file, one row per boolean option.
  static const Flag kInterchangeCheck;
  static const Flag kCache;
  static const Flag kQueryInstrumentStatus;
  static const Flag kRangeCheck;
  static const Flag kRecordCoercions;

  LinkStatus GetFlag(const Flag& flag, bool* val);
  LinkStatus PutFlag(const Flag& flag, bool val);
  // Traces the name and reports success without touching anything else.
  LinkStatus Nothing(const char* traceName);
  LinkStatus GetText(const char* traceName, bool needsInitialized, bool tracesPlain, const std::string& text,
                     std::string* val);
};

}  // namespace qarn::fgen
