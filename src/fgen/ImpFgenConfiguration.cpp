/*
 * Builds the configuration object over a link session and an ImpFgenState through CardAccess; each
 * operation, whether it takes a name as a string_view or writes through an output pointer, calls
 * ReportNotImplemented.
 */
#include "fgen/ImpFgenConfiguration.h"

namespace qarn::fgen {

ImpFgenConfiguration::ImpFgenConfiguration(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenConfiguration::Delete(std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenConfiguration::DeleteAll() { ReportNotImplemented(); }
LinkStatus ImpFgenConfiguration::Exists(std::string_view, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenConfiguration::Load(std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenConfiguration::Save(std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenConfiguration::get_Count(std::int32_t*) { ReportNotImplemented(); }
// get_List writes the whole list through one std::string rather than a vector.
LinkStatus ImpFgenConfiguration::get_List(std::string*) { ReportNotImplemented(); }

}  // namespace qarn::fgen
