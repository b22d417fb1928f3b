#include "fgen/inherent/ImpInherentCapabilityUtility.h"

#include "fgen/member/StatusReport.h"

namespace qarn::fgen {

LinkStatus ImpInherentCapabilityUtility::ErrorQuery(std::int32_t* errorCode, std::string* errorMessage) {
  constexpr const char* kTraceName = "ImpInherentCapabilityUtility::ErrorQuery";
  Trace(kTraceName);
  CheckInitialized();
  CheckOutput(errorCode, kTraceName, "ErrorCode");
  std::int32_t code = 0;
  const LinkStatus status = Session().GetErrorManager().QueryNextError(&code, errorMessage);
  *errorCode = code;
  // The record just taken off the queue must reach the caller; an
  // instrument-status poll could throw it away under 0x80047001.
  return ReportWithoutPoll(status);
}

LinkStatus ImpInherentCapabilityUtility::LockObject() { Refuse("ImpInherentCapabilityUtility::LockObject"); }

LinkStatus ImpInherentCapabilityUtility::UnlockObject() { Refuse("ImpInherentCapabilityUtility::UnlockObject"); }

void ImpInherentCapabilityUtility::Refuse(const char* traceName) {
  Trace(traceName);
  ThrowError(Session(), link::status::kIviNotClassCompliantMethod, traceName);
}

}  // namespace qarn::fgen
