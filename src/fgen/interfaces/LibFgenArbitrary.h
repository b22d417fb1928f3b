#pragma once
// Settings that shape any arbitrary output, and the waveform and sequence
// groups.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenArbitrarySequence;
class LibFgenArbitraryWaveform;

class LibFgenArbitrary {
 public:
  virtual ~LibFgenArbitrary() = default;
  virtual LinkStatus ClearMemory() = 0;
  virtual LinkStatus get_Gain(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Gain(ChannelName channel, double val) = 0;
  virtual LinkStatus get_Offset(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Offset(ChannelName channel, double val) = 0;
  virtual LinkStatus get_SampleRate(double* val) = 0;
  virtual LinkStatus put_SampleRate(double val) = 0;
  virtual LinkStatus get_ChannelSampleRate(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_ChannelSampleRate(ChannelName channel, double val) = 0;

  using Self = LibFgenArbitrary;
  LibPropertyGetPut<Self, double> SampleRate{this, &Self::get_SampleRate, &Self::put_SampleRate};
  // Set once by the implementation, which owns both objects.
  LibFgenArbitrarySequence* Sequence = nullptr;
  LibFgenArbitraryWaveform* Waveform = nullptr;
};

}  // namespace qarn::fgen
