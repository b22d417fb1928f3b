/*
 * Pure interface for the amplitude-modulation group. Implementations supply every get_ and put_
 * member, and the property members bind the members that take no channel to this object for
 * field-style access.
 */
#pragma once
// Amplitude modulation (the card has none; the group exists to refuse).

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenAM {
 public:
  // Virtual so that an implementation can be destroyed through a LibFgenAM pointer.
  virtual ~LibFgenAM() = default;
  virtual LinkStatus ConfigureInternal(double depth, std::int32_t waveform, double frequency) = 0;
  // Enabled and Source take a channel, so they have no property member.
  virtual LinkStatus get_Enabled(ChannelName channel, bool* val) = 0;
  virtual LinkStatus put_Enabled(ChannelName channel, bool val) = 0;
  virtual LinkStatus get_Source(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_Source(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_InternalDepth(double* val) = 0;
  virtual LinkStatus put_InternalDepth(double val) = 0;
  virtual LinkStatus get_InternalFrequency(double* val) = 0;
  virtual LinkStatus put_InternalFrequency(double val) = 0;
  virtual LinkStatus get_InternalWaveform(std::int32_t* val) = 0;
  virtual LinkStatus put_InternalWaveform(std::int32_t val) = 0;

  using Self = LibFgenAM;
  // Each property holds this object together with its getter and setter pair.
  LibPropertyGetPut<Self, double> InternalDepth{this, &Self::get_InternalDepth, &Self::put_InternalDepth};
  LibPropertyGetPut<Self, double> InternalFrequency{this, &Self::get_InternalFrequency, &Self::put_InternalFrequency};
  LibPropertyGetPut<Self, std::int32_t> InternalWaveform{this, &Self::get_InternalWaveform,
                                                         &Self::put_InternalWaveform};
};

}  // namespace qarn::fgen
