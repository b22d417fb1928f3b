/*
 * Joins the ImpFgenFM operations to the card through CardAccess, built from a link session and an
 * ImpFgenState; each operation body is a single call to ReportNotImplemented, so no argument is
 * read and no output pointer is written.
 */
#include "fgen/ImpFgenFM.h"

namespace qarn::fgen {

ImpFgenFM::ImpFgenFM(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenFM::ConfigureInternal(double, std::int32_t, double) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::get_Enabled(ChannelName, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::put_Enabled(ChannelName, bool) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::get_Source(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::put_Source(ChannelName, std::int32_t) { ReportNotImplemented(); }
// InternalDeviation, InternalFrequency and InternalWaveform take no ChannelName and so hold one
// value for the card, while Enabled and Source are per channel.
LinkStatus ImpFgenFM::get_InternalDeviation(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::put_InternalDeviation(double) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::get_InternalFrequency(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::put_InternalFrequency(double) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::get_InternalWaveform(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenFM::put_InternalWaveform(std::int32_t) { ReportNotImplemented(); }

}  // namespace qarn::fgen
