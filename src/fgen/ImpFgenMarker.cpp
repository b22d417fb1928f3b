/*
 * Builds the marker object over a link session and an ImpFgenState through CardAccess; its
 * settings come in getter and setter pairs, and each of the ten methods calls
 * ReportNotImplemented.
 */
#include "fgen/ImpFgenMarker.h"

namespace qarn::fgen {

ImpFgenMarker::ImpFgenMarker(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenMarker::get_Source(std::string*) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::put_Source(std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::get_Width(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::put_Width(double) { ReportNotImplemented(); }
// Position is the one setting with an extra std::int32_t argument before its value, and no marker
// setting takes a ChannelName.
LinkStatus ImpFgenMarker::get_Position(std::int32_t, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::put_Position(std::int32_t, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::get_Enabled(bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::put_Enabled(bool) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::get_Slope(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenMarker::put_Slope(std::int32_t) { ReportNotImplemented(); }

}  // namespace qarn::fgen
