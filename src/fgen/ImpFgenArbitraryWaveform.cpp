/*
 * Builds the arbitrary waveform object over a link session and an ImpFgenState through CardAccess;
 * each of its operations calls ReportNotImplemented, so Retrieve and GetList leave their vectors
 * as passed and the getters write nothing.
 */
#include "fgen/ImpFgenArbitraryWaveform.h"

namespace qarn::fgen {

ImpFgenArbitraryWaveform::ImpFgenArbitraryWaveform(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

std::int32_t ImpFgenArbitraryWaveform::Create(const std::vector<double>&) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::Retrieve(std::int32_t, std::vector<double>&) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::Clear(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::Configure(ChannelName, std::int32_t, double, double) { ReportNotImplemented(); }
// Frequency and Handle are per channel, while NumberWaveformsMax, Quantum, SizeMax and SizeMin
// take no channel and are one value each for the card.
LinkStatus ImpFgenArbitraryWaveform::get_Frequency(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::put_Frequency(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::get_NumberWaveformsMax(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::get_Quantum(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::get_SizeMax(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::get_SizeMin(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::get_Handle(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitraryWaveform::GetList(std::vector<std::int32_t>&) { ReportNotImplemented(); }

}  // namespace qarn::fgen
