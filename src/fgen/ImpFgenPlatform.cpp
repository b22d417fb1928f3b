/*
 * Builds the platform object over a link session and an ImpFgenState through CardAccess; all four
 * operations, OpenLogFile and CloseLogFile included, call ReportNotImplemented.
 */
#include "fgen/ImpFgenPlatform.h"

namespace qarn::fgen {

ImpFgenPlatform::ImpFgenPlatform(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenPlatform::CloseLogFile() { ReportNotImplemented(); }
LinkStatus ImpFgenPlatform::OpenLogFile(std::string_view, std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenPlatform::get_SerialNumber(std::string*) { ReportNotImplemented(); }
LinkStatus ImpFgenPlatform::get_State(std::int32_t*) { ReportNotImplemented(); }

}  // namespace qarn::fgen
