#pragma once
// Waveforms in the card's memory.

#include <span>
#include <vector>

#include "fgen/interfaces/LibSampleSink.h"
#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenArbitraryWaveform {
 public:
  virtual ~LibFgenArbitraryWaveform() = default;
  // Returns the new waveform's handle.
  virtual std::int32_t Create(const std::vector<double>& samples) = 0;
  virtual LinkStatus Retrieve(std::int32_t handle, std::vector<double>& samples) = 0;
  virtual LinkStatus Clear(std::int32_t handle) = 0;
  virtual LinkStatus Configure(ChannelName channel, std::int32_t handle, double gain, double offset) = 0;
  virtual LinkStatus get_Frequency(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Frequency(ChannelName channel, double val) = 0;
  virtual LinkStatus get_NumberWaveformsMax(std::int32_t* val) = 0;
  virtual LinkStatus get_Quantum(std::int32_t* val) = 0;
  virtual LinkStatus get_SizeMax(std::int32_t* val) = 0;
  virtual LinkStatus get_SizeMin(std::int32_t* val) = 0;
  virtual LinkStatus get_Handle(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus GetList(std::vector<std::int32_t>& handles) = 0;
  // Create and Retrieve for samples kept outside a vector (a COM array):
  // the same operations, reading the samples where they are and putting
  // those read back straight into the caller's storage. Without an
  // implementation of their own they go through Create and Retrieve.
  virtual std::int32_t CreateFrom(std::span<const double> samples) {
    return Create(std::vector<double>(samples.begin(), samples.end()));
  }
  virtual LinkStatus RetrieveInto(std::int32_t handle, LibSampleSink& samples) {
    std::vector<double> list;
    const LinkStatus status = Retrieve(handle, list);
    samples.Take(list);
    return status;
  }

  using Self = LibFgenArbitraryWaveform;
  LibPropertyGet<Self, std::int32_t> NumberWaveformsMax{this, &Self::get_NumberWaveformsMax};
  LibPropertyGet<Self, std::int32_t> Quantum{this, &Self::get_Quantum};
  LibPropertyGet<Self, std::int32_t> SizeMax{this, &Self::get_SizeMax};
  LibPropertyGet<Self, std::int32_t> SizeMin{this, &Self::get_SizeMin};
};

}  // namespace qarn::fgen
