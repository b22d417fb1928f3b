/*
 * Builds the standard waveform object over a link session and an ImpFgenState through CardAccess.
 * Configure takes a channel and five values at once, while DutyCycleHigh, Amplitude, DCOffset,
 * Frequency, StartPhase and Waveform each have a per-channel getter and setter, and every one of
 * them calls ReportNotImplemented.
 */
#include "fgen/ImpFgenStandardWaveform.h"

namespace qarn::fgen {

ImpFgenStandardWaveform::ImpFgenStandardWaveform(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenStandardWaveform::Configure(ChannelName, std::int32_t, double, double, double, double) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::get_DutyCycleHigh(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::put_DutyCycleHigh(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::get_Amplitude(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::put_Amplitude(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::get_DCOffset(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::put_DCOffset(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::get_Frequency(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::put_Frequency(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::get_StartPhase(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::put_StartPhase(ChannelName, double) { ReportNotImplemented(); }
// Waveform is the one per-channel setting held as an integer, while the others are doubles.
LinkStatus ImpFgenStandardWaveform::get_Waveform(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenStandardWaveform::put_Waveform(ChannelName, std::int32_t) { ReportNotImplemented(); }

}  // namespace qarn::fgen
