/*
 * Implements the standard-waveform capability: waveform, amplitude, DC offset, frequency, start
 * phase and high duty cycle per channel. Each is a get/put pair forwarded to the CardAccess Get or
 * Put helper with a ChannelMember descriptor, and the two descriptors of a pair name one
 * FgenCaches field. Configure sets five of these settings in one call by going back through the
 * interface's own setters in a fixed order. It therefore opens no path to the card of its own.
 */
#include "fgen/output/ImpFgenStandardWaveform.h"

#include <utility>

namespace qarn::fgen {
namespace {

// Setters trace channel and value; getters keep the default trace option.
constexpr ChannelMember<double> kGetDutyCycleHigh{"ImpFgenStandardWaveform::get_DutyCycleHigh", 0x6002C,
                                                  &FgenCaches::standardWaveformDutyCycleHigh};
constexpr ChannelMember<double> kPutDutyCycleHigh{"ImpFgenStandardWaveform::put_DutyCycleHigh", 0x6002B,
                                                  &FgenCaches::standardWaveformDutyCycleHigh, kTraceChannelAndValue};
constexpr ChannelMember<double> kGetAmplitude{"ImpFgenStandardWaveform::get_Amplitude", 0x6002A,
                                              &FgenCaches::standardWaveformAmplitude};
constexpr ChannelMember<double> kPutAmplitude{"ImpFgenStandardWaveform::put_Amplitude", 0x60029,
                                              &FgenCaches::standardWaveformAmplitude, kTraceChannelAndValue};
constexpr ChannelMember<double> kGetDCOffset{"ImpFgenStandardWaveform::get_DCOffset", 0x6000F,
                                             &FgenCaches::standardWaveformDCOffset};
constexpr ChannelMember<double> kPutDCOffset{"ImpFgenStandardWaveform::put_DCOffset", 0x6000E,
                                             &FgenCaches::standardWaveformDCOffset, kTraceChannelAndValue};
constexpr ChannelMember<double> kGetFrequency{"ImpFgenStandardWaveform::get_Frequency", 0x6002E,
                                              &FgenCaches::standardWaveformFrequency};
constexpr ChannelMember<double> kPutFrequency{"ImpFgenStandardWaveform::put_Frequency", 0x6002D,
                                              &FgenCaches::standardWaveformFrequency, kTraceChannelAndValue};
constexpr ChannelMember<double> kGetStartPhase{"ImpFgenStandardWaveform::get_StartPhase", 0x60030,
                                               &FgenCaches::standardWaveformStartPhase};
constexpr ChannelMember<double> kPutStartPhase{"ImpFgenStandardWaveform::put_StartPhase", 0x6002F,
                                               &FgenCaches::standardWaveformStartPhase, kTraceChannelAndValue};
constexpr ChannelMember<std::int32_t> kGetWaveform{"ImpFgenStandardWaveform::get_Waveform", 0x60011,
                                                   &FgenCaches::standardWaveformWaveform};
constexpr ChannelMember<std::int32_t> kPutWaveform{"ImpFgenStandardWaveform::put_Waveform", 0x60010,
                                                   &FgenCaches::standardWaveformWaveform, kTraceChannelAndValue};

}  // namespace

ImpFgenStandardWaveform::ImpFgenStandardWaveform(link::LinkSession& session, ImpFgenState& state)
    : CardAccess(session, state) {}

// The group's own setters, each with its own trace line, cache and request;
// the first that fails throws and ends the sequence. DutyCycleHigh stays.
LinkStatus ImpFgenStandardWaveform::Configure(ChannelName ch, std::int32_t waveform, double amplitude, double dcOffset,
                                              double frequency, double startPhase) {
  Trace("ImpFgenStandardWaveform::Configure");
  CheckInitialized();
  // Calling base member pointers through the LibFgenStandardWaveform reference dispatches
  // virtually to this class's put_ overrides. Each step therefore runs the same Put path, trace
  // and cache update as a direct call.
  LibFgenStandardWaveform& group = *this;
  using Setter = LinkStatus (LibFgenStandardWaveform::*)(ChannelName, double);
  // The order is fixed: put_Waveform first, then amplitude, offset, frequency and start phase.
  // Only these four setters share the (ChannelName, double) signature the table needs, so the
  // waveform setter is called on its own.
  const std::pair<Setter, double> rest[] = {
      {&LibFgenStandardWaveform::put_Amplitude, amplitude},
      {&LibFgenStandardWaveform::put_DCOffset, dcOffset},
      {&LibFgenStandardWaveform::put_Frequency, frequency},
      {&LibFgenStandardWaveform::put_StartPhase, startPhase},
  };
  LinkStatus status = group.put_Waveform(ch, waveform);
  for (const auto& [setter, value] : rest) {
    // The status is checked before each call, so a negative status from any step skips the rest.
    // Example: waveform and amplitude succeed and put_DCOffset returns a negative status;
    // frequency and start phase are then never sent.
    if (status < 0) break;
    status = (group.*setter)(ch, value);
  }
  // Report gets the last status: success when all five setters passed, otherwise the first
  // negative one.
  return Report(status);
}

// DutyCycleHigh is not part of Configure and is set only through this pair.
LinkStatus ImpFgenStandardWaveform::get_DutyCycleHigh(ChannelName ch, double* val) {
  return Get(kGetDutyCycleHigh, ch, val);
}
LinkStatus ImpFgenStandardWaveform::put_DutyCycleHigh(ChannelName ch, double val) {
  return Put(kPutDutyCycleHigh, ch, val);
}
LinkStatus ImpFgenStandardWaveform::get_Amplitude(ChannelName ch, double* val) { return Get(kGetAmplitude, ch, val); }
LinkStatus ImpFgenStandardWaveform::put_Amplitude(ChannelName ch, double val) { return Put(kPutAmplitude, ch, val); }
LinkStatus ImpFgenStandardWaveform::get_DCOffset(ChannelName ch, double* val) { return Get(kGetDCOffset, ch, val); }
LinkStatus ImpFgenStandardWaveform::put_DCOffset(ChannelName ch, double val) { return Put(kPutDCOffset, ch, val); }
LinkStatus ImpFgenStandardWaveform::get_Frequency(ChannelName ch, double* val) { return Get(kGetFrequency, ch, val); }
LinkStatus ImpFgenStandardWaveform::put_Frequency(ChannelName ch, double val) { return Put(kPutFrequency, ch, val); }
LinkStatus ImpFgenStandardWaveform::get_StartPhase(ChannelName ch, double* val) { return Get(kGetStartPhase, ch, val); }
LinkStatus ImpFgenStandardWaveform::put_StartPhase(ChannelName ch, double val) { return Put(kPutStartPhase, ch, val); }
LinkStatus ImpFgenStandardWaveform::get_Waveform(ChannelName ch, std::int32_t* val) {
  return Get(kGetWaveform, ch, val);
}
LinkStatus ImpFgenStandardWaveform::put_Waveform(ChannelName ch, std::int32_t val) {
  return Put(kPutWaveform, ch, val);
}

}  // namespace qarn::fgen
