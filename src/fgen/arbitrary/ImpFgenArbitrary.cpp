/*
 * Implements the arbitrary-output group of the function generator: per-channel gain, offset and
 * sample rate, a card-wide sample rate, and a memory clear. Each property accessor hands a
 * constexpr member descriptor to CardAccess's Get or Put, so the request id, trace name, trace
 * style and FgenCaches field for a property sit in one table entry. The object builds and owns the
 * sequence and waveform groups on the same session and state. It exposes them through the Sequence
 * and Waveform pointers for as long as it lives.
 */
#include "fgen/arbitrary/ImpFgenArbitrary.h"

#include "fgen/arbitrary/ImpFgenArbitrarySequence.h"
#include "fgen/arbitrary/ImpFgenArbitraryWaveform.h"

namespace qarn::fgen {

namespace {

constexpr std::uint32_t kClearMemory = 0x60053;

// Each get/put pair names the same FgenCaches field, so both directions of a property refer to one
// cache slot.
constexpr ChannelMember<double> kGetGain{"ImpFgenArbitrary::get_Gain", 0x60032, &FgenCaches::arbitraryGain,
                                         kTraceChannel};
constexpr ChannelMember<double> kPutGain{"ImpFgenArbitrary::put_Gain", 0x60031, &FgenCaches::arbitraryGain,
                                         kTraceChannelAndValue};
constexpr ChannelMember<double> kGetOffset{"ImpFgenArbitrary::get_Offset", 0x60034, &FgenCaches::arbitraryOffset,
                                           kTraceChannel};
constexpr ChannelMember<double> kPutOffset{"ImpFgenArbitrary::put_Offset", 0x60033, &FgenCaches::arbitraryOffset,
                                           kTraceChannelAndValue};
// The card-wide sample rate is a CardMember that takes no channel; its getter passes no trace flag
// while the setter traces the value.
constexpr CardMember<double> kGetSampleRate{"ImpFgenArbitrary::get_SampleRate", 0x60036,
                                            &FgenCaches::arbitrarySampleRate};
constexpr CardMember<double> kPutSampleRate{"ImpFgenArbitrary::put_SampleRate", 0x60035,
                                            &FgenCaches::arbitrarySampleRate, kTraceValue};
constexpr ChannelMember<double> kGetChannelSampleRate{"ImpFgenArbitrary::get_ChannelSampleRate", 0x60062,
                                                      &FgenCaches::arbitraryChannelSampleRate, kTraceChannel};
constexpr ChannelMember<double> kPutChannelSampleRate{"ImpFgenArbitrary::put_ChannelSampleRate", 0x60061,
                                                      &FgenCaches::arbitraryChannelSampleRate, kTraceChannelAndValue};

}  // namespace

ImpFgenArbitrary::ImpFgenArbitrary(link::LinkSession& session, ImpFgenState& state)
    : CardAccess(session, state),
      sequence_(std::make_unique<ImpFgenArbitrarySequence>(session, state)),
      waveform_(std::make_unique<ImpFgenArbitraryWaveform>(session, state)) {
  Sequence = sequence_.get();
  Waveform = waveform_.get();
}

// The published pointers are cleared before the owners are reset, and sequence_ is reset before
// waveform_, the reverse of the order the members would otherwise be destroyed in.
ImpFgenArbitrary::~ImpFgenArbitrary() {
  Sequence = nullptr;
  Waveform = nullptr;
  sequence_.reset();
  waveform_.reset();
}

LinkStatus ImpFgenArbitrary::ClearMemory() {
  Trace("ImpFgenArbitrary::ClearMemory");
  CheckInitialized();
  return Report(Wrapped([&] {
    // The request carries no arguments, and the reply is read under the same id.
    Send(kClearMemory, "");
    return Receive(kClearMemory, "%4");
  }));
}

LinkStatus ImpFgenArbitrary::get_Gain(ChannelName ch, double* val) { return Get(kGetGain, ch, val); }
LinkStatus ImpFgenArbitrary::put_Gain(ChannelName ch, double val) { return Put(kPutGain, ch, val); }
LinkStatus ImpFgenArbitrary::get_Offset(ChannelName ch, double* val) { return Get(kGetOffset, ch, val); }
LinkStatus ImpFgenArbitrary::put_Offset(ChannelName ch, double val) { return Put(kPutOffset, ch, val); }
LinkStatus ImpFgenArbitrary::get_SampleRate(double* val) { return Get(kGetSampleRate, val); }
LinkStatus ImpFgenArbitrary::put_SampleRate(double val) { return Put(kPutSampleRate, val); }
LinkStatus ImpFgenArbitrary::get_ChannelSampleRate(ChannelName ch, double* val) {
  return Get(kGetChannelSampleRate, ch, val);
}
LinkStatus ImpFgenArbitrary::put_ChannelSampleRate(ChannelName ch, double val) {
  return Put(kPutChannelSampleRate, ch, val);
}

}  // namespace qarn::fgen
