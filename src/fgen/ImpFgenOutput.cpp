/*
 * Builds the output object over a link session and an ImpFgenState through CardAccess, then gives
 * each operation the same body, a call to ReportNotImplemented, so getters write nothing through
 * their pointers. Most settings come as a get_ and put_ pair taking a ChannelName, and the
 * exceptions are noted where they appear.
 */
#include "fgen/ImpFgenOutput.h"

namespace qarn::fgen {

ImpFgenOutput::ImpFgenOutput(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenOutput::get_Enabled(ChannelName, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_Enabled(ChannelName, bool) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_Impedance(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_Impedance(ChannelName, double) { ReportNotImplemented(); }
// OutputMode and ReferenceClockSource take no channel, so each is one setting for the card;
// ChannelOutputMode further down is set per channel instead.
LinkStatus ImpFgenOutput::get_OutputMode(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_OutputMode(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_DriveMode(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_DriveMode(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_OperationMode(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_OperationMode(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_ReferenceClockSource(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_ReferenceClockSource(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_ChannelOutputMode(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_ChannelOutputMode(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_FilterEnabled(ChannelName, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_FilterEnabled(ChannelName, bool) { ReportNotImplemented(); }
// get_Count and get_Name take no channel, and get_Name returns its text directly instead of a
// LinkStatus with an output pointer.
LinkStatus ImpFgenOutput::get_Count(std::int32_t*) { ReportNotImplemented(); }
std::string ImpFgenOutput::get_Name(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_Range(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_Range(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_SenseEnabled(ChannelName, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::put_SenseEnabled(ChannelName, bool) { ReportNotImplemented(); }
// get_Value and get_ActualRange have no put_ partner, so these two can only be read.
LinkStatus ImpFgenOutput::get_Value(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenOutput::get_ActualRange(ChannelName, double*) { ReportNotImplemented(); }

}  // namespace qarn::fgen
