/*
 * Raises the failures that members share, and reports a status with the session's
 * instrument-status poll switched off for that one check only.
 */
#include "fgen/member/LinkAccess.h"

#include <utility>

#include "fgen/member/StatusReport.h"

namespace qarn::fgen {

void LinkAccess::ReportNullPointer(std::string_view member, std::string_view parameter) const {
  ThrowError(*session_, link::status::kIviNullPointer, member, parameter);
}

link::LinkStatus LinkAccess::ReportWithoutPoll(link::LinkStatus status) const {
  bool& poll = session_->GetSessionOptions().queryInstrumentStatus;
  // The flag is restored on both paths, so a report that throws does not leave polling switched
  // off.
  const bool wasPolling = std::exchange(poll, false);
  try {
    const link::LinkStatus result = Report(status);
    poll = wasPolling;
    return result;
  } catch (...) {
    poll = wasPolling;
    throw;
  }
}

void LinkAccess::ReportNotImplemented() const { ThrowStatus(*session_, link::status::kFunctionNotImplemented); }

}  // namespace qarn::fgen
