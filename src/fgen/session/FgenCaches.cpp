/*
 * Builds the default set of session caches: each per-channel map gets one entry per channel name
 * from CH1 up, all holding the same starting value, while the scalar settings keep their member
 * initialisers.
 */
#include "fgen/session/FgenCaches.h"

#include "fgen/session/ChannelNames.h"

namespace qarn::fgen {
namespace {

template <typename T>
ChannelCache<T> Filled(std::int32_t channelCount, T value) {
  ChannelCache<T> cache;
  // A count of 0 or less skips the loop and yields an empty map; Defaults(2) gives the entries
  // "CH1" and "CH2".
  for (std::int32_t index = 1; index <= channelCount; ++index) {
    cache.emplace(ChannelNameOf(index), value);
  }
  return cache;
}

}  // namespace

FgenCaches FgenCaches::Defaults(std::int32_t n) {
  // Default-constructed, so outputOutputMode, eventSource and the other scalars take their
  // initialisers.
  FgenCaches c;
  c.outputEnabled = Filled(n, false);
  c.outputOperationMode = Filled<std::int32_t>(n, 0);      // continuous
  c.outputDriveMode = Filled<std::int32_t>(n, 1000);       // voltage
  c.outputChannelOutputMode = Filled<std::int32_t>(n, 0);  // function
  c.outputFilterEnabled = Filled(n, false);
  c.outputRange = Filled(n, 0.0);
  c.outputSenseEnabled = Filled(n, false);
  c.outputImpedance = Filled(n, 0.0);
  c.standardWaveformDCOffset = Filled(n, 0.0);
  c.standardWaveformWaveform = Filled<std::int32_t>(n, 6);  // DC
  c.standardWaveformStartPhase = Filled(n, 0.0);
  c.standardWaveformFrequency = Filled(n, 0.0);
  c.standardWaveformDutyCycleHigh = Filled(n, 0.0);
  c.standardWaveformAmplitude = Filled(n, 0.0);
  c.arbitraryChannelSampleRate = Filled(n, 0.0);
  c.arbitraryGain = Filled(n, 0.0);
  c.arbitraryOffset = Filled(n, 0.0);
  c.arbitraryWaveformHandle = Filled<std::int32_t>(n, 0);
  c.arbitraryWaveformFrequency = Filled(n, 0.0);
  c.triggerBurstCount = Filled<std::int32_t>(n, 0);
  c.triggerSource = Filled<std::int32_t>(n, 1000);  // backplane
  c.triggerSlope = Filled<std::int32_t>(n, 1000);   // rise
  return c;
}

}  // namespace qarn::fgen
