/*
 * Joins the ImpFgenAM operations to the card through CardAccess, built from a link session and an
 * ImpFgenState; each operation body is a single call to ReportNotImplemented, so no argument is
 * read and no output pointer is written.
 */
#include "fgen/ImpFgenAM.h"

namespace qarn::fgen {

ImpFgenAM::ImpFgenAM(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenAM::ConfigureInternal(double, std::int32_t, double) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::get_Enabled(ChannelName, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::put_Enabled(ChannelName, bool) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::get_Source(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::put_Source(ChannelName, std::int32_t) { ReportNotImplemented(); }
// InternalDepth, InternalFrequency and InternalWaveform take no ChannelName, so each is one value
// for the card, while Enabled and Source are set per channel.
LinkStatus ImpFgenAM::get_InternalDepth(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::put_InternalDepth(double) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::get_InternalFrequency(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::put_InternalFrequency(double) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::get_InternalWaveform(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenAM::put_InternalWaveform(std::int32_t) { ReportNotImplemented(); }

}  // namespace qarn::fgen
