/*
 * Builds the arbitrary-output object and the sequence and waveform objects it owns, all over the
 * same link session and ImpFgenState, while its own operations each call ReportNotImplemented. The
 * Sequence and Waveform pointers are set from the end of construction until the destructor begins.
 */
#include "fgen/ImpFgenArbitrary.h"

#include "fgen/ImpFgenArbitrarySequence.h"
#include "fgen/ImpFgenArbitraryWaveform.h"

namespace qarn::fgen {

ImpFgenArbitrary::ImpFgenArbitrary(link::LinkSession& session, ImpFgenState& state)
    : CardAccess(session, state),
      sequence_(std::make_unique<ImpFgenArbitrarySequence>(session, state)),
      waveform_(std::make_unique<ImpFgenArbitraryWaveform>(session, state)) {
  // Sequence and Waveform are non-owning views of sequence_ and waveform_, set only once both
  // objects are built.
  Sequence = sequence_.get();
  Waveform = waveform_.get();
}

ImpFgenArbitrary::~ImpFgenArbitrary() {
  // The pointers are cleared before the objects go, so they never point at a destroyed object; the
  // explicit resets then destroy the sequence object before the waveform object.
  Sequence = nullptr;
  Waveform = nullptr;
  sequence_.reset();
  waveform_.reset();
}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenArbitrary::ClearMemory() { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::get_Gain(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::put_Gain(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::get_Offset(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::put_Offset(ChannelName, double) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::get_SampleRate(double*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::put_SampleRate(double) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::get_ChannelSampleRate(ChannelName, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenArbitrary::put_ChannelSampleRate(ChannelName, double) { ReportNotImplemented(); }

}  // namespace qarn::fgen
