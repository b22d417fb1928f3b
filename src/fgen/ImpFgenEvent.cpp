/*
 * Builds the event object over a link session and an ImpFgenState through CardAccess; its four
 * settings each have a getter writing through a pointer and a setter taking a value, and all eight
 * call ReportNotImplemented.
 */
#include "fgen/ImpFgenEvent.h"

namespace qarn::fgen {

ImpFgenEvent::ImpFgenEvent(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenEvent::get_Source(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenEvent::put_Source(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenEvent::get_Destination(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenEvent::put_Destination(std::int32_t) { ReportNotImplemented(); }
// SourceChannel is text, read into a std::string and set from a string_view, where the other
// settings are integers.
LinkStatus ImpFgenEvent::get_SourceChannel(std::string*) { ReportNotImplemented(); }
LinkStatus ImpFgenEvent::put_SourceChannel(std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenEvent::get_Slope(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenEvent::put_Slope(std::int32_t) { ReportNotImplemented(); }

}  // namespace qarn::fgen
