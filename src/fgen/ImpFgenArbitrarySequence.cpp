/*
 * Builds the arbitrary sequence object over a link session and an ImpFgenState through CardAccess;
 * every operation, from Create and Retrieve to the limit getters and AsyncAdvance, calls
 * ReportNotImplemented and leaves its outputs as the caller passed them.
 */
#include "fgen/ImpFgenArbitrarySequence.h"

namespace qarn::fgen {

ImpFgenArbitrarySequence::ImpFgenArbitrarySequence(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

std::int32_t ImpFgenArbitrarySequence::Create(const std::vector<std::int32_t>&, const std::vector<std::int32_t>&) { ReportNotImplemented(); }
// Retrieve takes its two vectors by reference as outputs, and here both stay as passed.
LinkStatus ImpFgenArbitrarySequence::Retrieve(std::int32_t, std::vector<std::int32_t>&, std::vector<std::int32_t>&) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::Clear(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::Configure(ChannelName, std::int32_t, double, double) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::get_LengthMax(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::get_LengthMin(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::get_LoopCountMax(std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::get_NumberSequencesMax(std::int32_t*) { ReportNotImplemented(); }
// GetList's vector is an output the caller owns; it stays as passed.
LinkStatus ImpFgenArbitrarySequence::GetList(std::vector<std::int32_t>&) { ReportNotImplemented(); }
// AsyncAdvance is set per channel, unlike the card-wide limit getters above it.
LinkStatus ImpFgenArbitrarySequence::get_AsyncAdvance(ChannelName, bool*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrarySequence::put_AsyncAdvance(ChannelName, bool) { ReportNotImplemented(); }

}  // namespace qarn::fgen
