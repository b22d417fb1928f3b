#pragma once
// The value caches of the session: the last value written to or read from
// the card for each setting, per channel or for the whole card.

#include <cstdint>
#include <map>
#include <string>

#include "fgen/session/ChannelNameLess.h"

namespace qarn::fgen {

// Channel name to value. A name that is not there yet is added with the
// type's zero value on first use (operator[]).
template <typename T>
using ChannelCache = std::map<std::string, T, ChannelNameLess>;

struct FgenCaches {
  ChannelCache<bool> outputEnabled;
  ChannelCache<std::int32_t> outputOperationMode;
  ChannelCache<std::int32_t> outputDriveMode;
  ChannelCache<std::int32_t> outputChannelOutputMode;
  ChannelCache<bool> outputFilterEnabled;
  ChannelCache<double> outputRange;
  ChannelCache<bool> outputSenseEnabled;
  ChannelCache<double> outputImpedance;
  std::int32_t outputOutputMode = 0;
  std::int32_t outputReferenceClockSource = 1;
  ChannelCache<double> standardWaveformDCOffset;
  ChannelCache<std::int32_t> standardWaveformWaveform;
  ChannelCache<double> standardWaveformStartPhase;
  ChannelCache<double> standardWaveformFrequency;
  ChannelCache<double> standardWaveformDutyCycleHigh;
  ChannelCache<double> standardWaveformAmplitude;
  ChannelCache<double> arbitraryChannelSampleRate;
  ChannelCache<double> arbitraryGain;
  ChannelCache<double> arbitraryOffset;
  double arbitrarySampleRate = 0;
  ChannelCache<std::int32_t> arbitraryWaveformHandle;
  ChannelCache<double> arbitraryWaveformFrequency;
  ChannelCache<std::int32_t> triggerBurstCount;
  ChannelCache<std::int32_t> triggerSource;
  ChannelCache<std::int32_t> triggerSlope;
  double triggerInternalRate = 0;
  std::int32_t triggerBackplaneSource = 0;
  std::int32_t eventSource = 1000;
  std::int32_t eventDestination = 0;
  std::string eventSourceChannel = "CH1";
  std::int32_t eventSlope = 1000;

  // Every cache at its default, the per-channel ones holding channels 1 to
  // channelCount (none when the count is below 1).
  static FgenCaches Defaults(std::int32_t channelCount);
};

}  // namespace qarn::fgen
