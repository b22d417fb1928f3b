/*
 * Builds the trigger object over a link session and an ImpFgenState through CardAccess;
 * SendSoftwareTrigger takes no argument, the settings come in getter and setter pairs, and each
 * method calls ReportNotImplemented.
 */
#include "fgen/ImpFgenTrigger.h"

namespace qarn::fgen {

ImpFgenTrigger::ImpFgenTrigger(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenTrigger::SendSoftwareTrigger() { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::get_BurstCount(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::put_BurstCount(ChannelName, std::int32_t) { ReportNotImplemented(); }
// InternalRate and BackplaneSource take no ChannelName and hold one value for the card, while
// BurstCount, Source and Slope are per channel.
LinkStatus ImpFgenTrigger::get_InternalRate(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::put_InternalRate(double) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::get_Source(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::put_Source(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::get_Slope(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::put_Slope(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::get_BackplaneSource(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenTrigger::put_BackplaneSource(std::int32_t) { ReportNotImplemented(); }

}  // namespace qarn::fgen
