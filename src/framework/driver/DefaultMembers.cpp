// Default bodies of the IVI inherent members and the instrument hooks. The
// ones that talk to an instrument use the node's formatted-I/O object with
// standard text commands.

#include "compat/base/HResults.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "framework/driver/CDriver.h"
#include "framework/errors/CErrorReporter.h"
#include "framework/errors/Guarded.h"
#include "framework/errors/Messages.h"
#include "framework/io/IFormattedIO.h"
#include "framework/io/ScpiReply.h"
#include "framework/node/NodeTree.h"

namespace qarn::framework {
namespace {

// The exact HRESULT that Open gives for a resource it cannot find; OpenInstrumentConnection
// compares against it by equality and re-reports only that one result.
constexpr HRESULT kUnknownResourceResult = static_cast<HRESULT>(0x80047060u);
// Mask for the *ESR? reply in CheckInstrumentStatus: a reply of 32 gives 32 & 60 = 32 and fails,
// while a reply of 1 gives 1 & 60 = 0 and passes.
constexpr int32_t kEventStatusErrorBits = 60;

VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

HRESULT CDriver::ReportNull(const char* member, const char* parameter) {
  return ReportError(messages::kNullPointer, member, parameter);
}

// Shared body of the string getters. A null out-pointer is reported under the caller's member
// name; otherwise the UTF-8 text becomes a new BSTR that the caller owns. Unlike FlagOut and
// Int32Out, the conversion runs inside Guarded.
HRESULT CDriver::TextOut(const char* member, BSTR* val, std::string_view text) {
  return Guarded([&] {
    if (val == nullptr) {
      return ReportNull(member, "val");
    }
    *val = compat::Bstr::FromUtf8(text).Detach();
    return S_OK;
  });
}

HRESULT CDriver::FlagOut(const char* member, VARIANT_BOOL* val, bool flag) {
  if (val == nullptr) {
    return ReportNull(member, "val");
  }
  *val = ToVariantBool(flag);
  return S_OK;
}

HRESULT CDriver::Int32Out(const char* member, LONG* val, int32_t value) {
  if (val == nullptr) {
    return ReportNull(member, "val");
  }
  *val = value;
  return S_OK;
}

HRESULT CDriver::QueryInstrument(std::string_view command, int32_t timeoutMs, std::string& reply) {
  return GetIO()->Query(command, timeoutMs, reply);
}

HRESULT CDriver::get_Initialized(VARIANT_BOOL* val) { return FlagOut("get_Initialized", val, initialized_); }

HRESULT CDriver::get_DriverSetup(BSTR* val) { return TextOut("get_DriverSetup", val, driverSetup_); }

// Simulation sends nothing. The *OPC? reply is read and dropped, so only the query's HRESULT
// counts; it uses the second I/O timeout.
HRESULT CDriver::Disable() {
  if (IsSimulating()) {
    return S_OK;
  }
  return Guarded([&] {
    std::string reply;
    return QueryInstrument("*RST;*OPC?", identity_.ioTimeout2, reply);
  });
}

// Both out-pointers are checked before anything is written. Simulation gives code 0 and "No
// error." without any I/O. Otherwise the :SYST:ERR? reply must parse into a code and a message; if
// it does not, an unexpected response is reported and neither output is written.
HRESULT CDriver::ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage) {
  if (ErrorCode == nullptr) {
    return ReportNull("ErrorQuery", "ErrorCode");
  }
  if (ErrorMessage == nullptr) {
    return ReportNull("ErrorQuery", "ErrorMessage");
  }
  return Guarded([&] {
    if (IsSimulating()) {
      *ErrorCode = 0;
      *ErrorMessage = compat::Bstr::FromUtf8("No error.").Detach();
      return S_OK;
    }
    std::string reply;
    const HRESULT hr = QueryInstrument(":SYST:ERR?", identity_.ioTimeout1, reply);
    if (FAILED(hr)) {
      return hr;
    }
    const auto error = ParseErrorReply(reply);
    if (!error) {
      return ReportError(messages::kUnexpectedResponse);
    }
    *ErrorCode = error->code;
    *ErrorMessage = compat::Bstr::FromUtf8(error->message).Detach();
    return S_OK;
  });
}

HRESULT CDriver::LockObject() { return ReportError(messages::kMethodNotSupported, "LockObject"); }

HRESULT CDriver::UnlockObject() { return ReportError(messages::kMethodNotSupported, "UnlockObject"); }

// The query has its own Guarded so that a failing or throwing instrument reset still lets the node
// tree reset and the parent invalidation run. Its HRESULT is returned only after both have run.
HRESULT CDriver::Reset() {
  return Guarded([&] {
    HRESULT hr = S_OK;
    if (!IsSimulating()) {
      hr = Guarded([&] {
        std::string reply;
        return QueryInstrument("*RST;*OPC?", identity_.ioTimeout3, reply);
      });
    }
    ResetNodeTree(*this);
    if (Parent() != nullptr) {
      InvalidateNodeTree(*Parent());
    }
    return hr;
  });
}

// TestMessage is checked first. A non-null one has its old string freed and its slot nulled before
// TestResult is checked, so even when TestResult is null the call leaves *TestMessage null.
HRESULT CDriver::SelfTest(LONG* TestResult, BSTR* TestMessage) {
  if (TestMessage != nullptr) {
    SysFreeString(*TestMessage);
    *TestMessage = nullptr;
  } else {
    return ReportNull("SelfTest", "TestMessage");
  }
  if (TestResult == nullptr) {
    return ReportNull("SelfTest", "TestResult");
  }
  return Guarded([&] {
    // Simulation reports 0, which selects "Selftest passed". Any nonzero *TST? reply, such as 1,
    // selects "Selftest failed" and is passed back unchanged in TestResult.
    int32_t result = 0;
    if (!IsSimulating()) {
      std::string reply;
      const HRESULT hr = QueryInstrument("*TST?", identity_.ioTimeout1, reply);
      if (FAILED(hr)) {
        return hr;
      }
      const auto number = ParseDecimalReply(reply);
      if (!number) {
        return ReportError(messages::kUnexpectedResponse);
      }
      result = *number;
    }
    *TestResult = result;
    *TestMessage = compat::Bstr::FromUtf8(result != 0 ? "Selftest failed" : "Selftest passed").Detach();
    return S_OK;
  });
}

HRESULT CDriver::get_Description(BSTR* val) {
  // The suffix is appended to every description, so "Driver" becomes "Driver [Compiled for
  // 64-bit.]".
  return TextOut("get_Description", val, identity_.description + " [Compiled for 64-bit.]");
}
HRESULT CDriver::get_Revision(BSTR* val) { return TextOut("get_Revision", val, identity_.revision); }
HRESULT CDriver::get_Vendor(BSTR* val) { return TextOut("get_Vendor", val, identity_.vendor); }
HRESULT CDriver::get_GroupCapabilities(BSTR* val) {
  return TextOut("get_GroupCapabilities", val, identity_.groupCapabilities);
}
HRESULT CDriver::get_Identifier(BSTR* val) { return TextOut("get_Identifier", val, identity_.identifier); }
// While simulating, the text comes from the driver's own revision with "Sim" in front, so revision
// "1.0" gives "Sim1.0". QueryInstrumentIdentity skips *IDN? in simulation, which leaves the stored
// firmware text unfilled.
HRESULT CDriver::get_InstrumentFirmwareRevision(BSTR* val) {
  return TextOut("get_InstrumentFirmwareRevision", val,
                 IsSimulating() ? "Sim" + identity_.revision : instrumentFirmwareRevision_);
}
// In simulation the driver's vendor stands in for the manufacturer. The model has no such switch:
// it relies on the model that was set during session set-up.
HRESULT CDriver::get_InstrumentManufacturer(BSTR* val) {
  return TextOut("get_InstrumentManufacturer", val, IsSimulating() ? identity_.vendor : instrumentManufacturer_);
}
HRESULT CDriver::get_InstrumentModel(BSTR* val) { return TextOut("get_InstrumentModel", val, instrumentModel_); }
HRESULT CDriver::get_SpecificationMajorVersion(LONG* val) {
  return Int32Out("get_SpecificationMajorVersion", val, identity_.specificationMajorVersion);
}
HRESULT CDriver::get_SpecificationMinorVersion(LONG* val) {
  return Int32Out("get_SpecificationMinorVersion", val, identity_.specificationMinorVersion);
}
HRESULT CDriver::get_SupportedInstrumentModels(BSTR* val) {
  return TextOut("get_SupportedInstrumentModels", val, identity_.supportedInstrumentModels);
}

HRESULT CDriver::get_LogicalName(BSTR* val) { return TextOut("get_LogicalName", val, logicalName_); }
HRESULT CDriver::get_IoResourceDescriptor(BSTR* val) {
  return TextOut("get_IoResourceDescriptor", val, resourceDescriptor_);
}
HRESULT CDriver::get_Cache(VARIANT_BOOL* val) { return FlagOut("get_Cache", val, flags_.cache); }
HRESULT CDriver::get_InterchangeCheck(VARIANT_BOOL* val) {
  return FlagOut("get_InterchangeCheck", val, flags_.interchangeCheck);
}
HRESULT CDriver::get_QueryInstrumentStatus(VARIANT_BOOL* val) {
  return FlagOut("get_QueryInstrumentStatus", val, flags_.queryInstrumentStatus);
}
HRESULT CDriver::get_RangeCheck(VARIANT_BOOL* val) { return FlagOut("get_RangeCheck", val, flags_.rangeCheck); }
HRESULT CDriver::get_RecordCoercions(VARIANT_BOOL* val) {
  return FlagOut("get_RecordCoercions", val, flags_.recordCoercions);
}
HRESULT CDriver::get_Simulate(VARIANT_BOOL* val) { return FlagOut("get_Simulate", val, flags_.simulate); }

// Turning caching off invalidates all attributes of the node tree. Turning it on only sets the
// flag.
HRESULT CDriver::put_Cache(VARIANT_BOOL val) {
  flags_.cache = val != VARIANT_FALSE;
  return flags_.cache ? S_OK : InvalidateAllAttributes();
}

// Only VARIANT_TRUE is refused, and only when the identity marks interchange checking as
// unsupported. A refusal leaves the flag unchanged.
HRESULT CDriver::put_InterchangeCheck(VARIANT_BOOL val) {
  if (val != VARIANT_FALSE && !identity_.interchangeCheckSupported) {
    return ReportError(messages::kEnumValueNotSupported, "VARIANT_TRUE", "val", "put_InterchangeCheck");
  }
  flags_.interchangeCheck = val != VARIANT_FALSE;
  return S_OK;
}

// The flag is stored before the clear, so a failed *CLS still leaves status checking on. Turning
// it off sends nothing, and neither does any change made while simulating.
HRESULT CDriver::put_QueryInstrumentStatus(VARIANT_BOOL val) {
  flags_.queryInstrumentStatus = val != VARIANT_FALSE;
  return flags_.queryInstrumentStatus && !IsSimulating() ? ClearInstrumentStatus() : S_OK;
}

HRESULT CDriver::put_RangeCheck(VARIANT_BOOL val) {
  flags_.rangeCheck = val != VARIANT_FALSE;
  return S_OK;
}

HRESULT CDriver::put_RecordCoercions(VARIANT_BOOL val) {
  flags_.recordCoercions = val != VARIANT_FALSE;
  return S_OK;
}

HRESULT CDriver::InvalidateAllAttributes() {
  // The tree has a root only from the end of Initialize until Close.
  if (Parent() != nullptr) {
    InvalidateNodeTree(*Parent());
  }
  return S_OK;
}

HRESULT CDriver::ClearInterchangeWarnings() {
  return ReportError(messages::kMethodNotSupported, "ClearInterchangeWarnings");
}

// The out-pointer is nulled before the not-supported error so that the caller is never left
// holding an unset string.
HRESULT CDriver::GetNextInterchangeWarning(BSTR* pbstrWarning) {
  if (pbstrWarning == nullptr) {
    return ReportNull("GetNextInterchangeWarning", "pbstrWarning");
  }
  *pbstrWarning = nullptr;
  return ReportError(messages::kMethodNotSupported, "GetNextInterchangeWarning");
}

HRESULT CDriver::ResetInterchangeCheck() { return ReportError(messages::kMethodNotSupported, "ResetInterchangeCheck"); }

// An empty string comes back with S_OK when recording is off, when there is no record store, or
// when TakeFirst has no record left. Each call removes the record it returns.
HRESULT CDriver::GetNextCoercionRecord(BSTR* val) {
  if (val == nullptr) {
    return ReportNull("GetNextCoercionRecord", "val");
  }
  return Guarded([&] {
    std::string record;
    if (flags_.recordCoercions && coercionRecords_ != nullptr) {
      record = coercionRecords_->TakeFirst().value_or(std::string());
    }
    *val = compat::Bstr::FromUtf8(record).Detach();
    return S_OK;
  });
}

HRESULT CDriver::AttachToExistingCSession(LONG) {
  return ReportError(messages::kMethodNotSupported, "AttachToExistingCSession");
}

// The handle is set to 0 before the not-supported error, so the caller always gets a defined
// value.
HRESULT CDriver::get_NativeCHandle(LONG* val) {
  if (val == nullptr) {
    return ReportNull("get_NativeCHandle", "val");
  }
  *val = 0;
  return ReportError(messages::kPropertyNotSupported, "get_NativeCHandle");
}

// The four fields of the split *IDN? reply replace the stored instrument strings together. A
// failed query leaves the earlier values in place.
HRESULT CDriver::QueryInstrumentIdentity() {
  if (IsSimulating()) {
    return S_OK;
  }
  return Guarded([&] {
    std::string reply;
    const HRESULT hr = QueryInstrument("*IDN?", identity_.ioTimeout1, reply);
    if (FAILED(hr)) {
      return hr;
    }
    ScpiIdentity identity = SplitIdentityReply(reply);
    instrumentManufacturer_ = std::move(identity.manufacturer);
    instrumentModel_ = std::move(identity.model);
    instrumentSerialNumber_ = std::move(identity.serialNumber);
    instrumentFirmwareRevision_ = std::move(identity.firmwareRevision);
    return S_OK;
  });
}

// Every other result of Open, success included, passes through untouched. Only the
// unknown-resource result is re-reported with the descriptor as detail, for example "Resource
// descriptor = GPIB0::5::INSTR.".
HRESULT CDriver::OpenInstrumentConnection() {
  if (IsSimulating()) {
    return S_OK;
  }
  return Guarded([&] {
    const HRESULT hr = GetIO()->Open(resourceDescriptor_, this, GetErrorReporter());
    if (hr != kUnknownResourceResult) {
      return hr;
    }
    return ReportErrorEx(messages::kUnknownResource, "Resource descriptor = " + resourceDescriptor_ + ".");
  });
}

HRESULT CDriver::CloseInstrumentConnection() {
  if (IsSimulating()) {
    return S_OK;
  }
  return Guarded([&] { return GetIO()->Close(); });
}

// Runs only when status checking is enabled. A failed query, an unparsable reply and a reply with
// any masked bit set are all failures. Each failure is then re-reported as an instrument status
// error, which replaces the query's own error information.
HRESULT CDriver::CheckInstrumentStatus() {
  if (!IsQueryInstrumentStatusEnabled()) {
    return S_OK;
  }
  const HRESULT hr = Guarded([&] {
    std::string reply;
    HRESULT query = QueryInstrument("*ESR?", identity_.ioTimeout1, reply);
    if (FAILED(query)) {
      return query;
    }
    const auto status = ParseDecimalReply(reply);
    return status && (*status & kEventStatusErrorBits) == 0 ? S_OK : E_FAIL;
  });
  return SUCCEEDED(hr) ? hr : ReportError(messages::kInstrumentStatusError);
}

}  // namespace qarn::framework
