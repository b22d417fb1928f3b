/*
 * Declares the waveform group, which implements LibFgenArbitraryWaveform with the protected
 * request helpers of CardAccess; the vector and span/sink forms of create and retrieve share one
 * implementation.
 */
#pragma once
// Waveforms in the card's memory.

#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenArbitraryWaveform final : public LibFgenArbitraryWaveform, protected CardAccess {
 public:
  ImpFgenArbitraryWaveform(link::LinkSession& session, ImpFgenState& state);

  std::int32_t Create(const std::vector<double>& samples) override;
  LinkStatus Retrieve(std::int32_t handle, std::vector<double>& samples) override;
  LinkStatus Clear(std::int32_t handle) override;
  LinkStatus Configure(ChannelName channel, std::int32_t handle, double gain, double offset) override;
  LinkStatus get_Frequency(ChannelName channel, double* val) override;
  LinkStatus put_Frequency(ChannelName channel, double val) override;
  LinkStatus get_NumberWaveformsMax(std::int32_t* val) override;
  LinkStatus get_Quantum(std::int32_t* val) override;
  LinkStatus get_SizeMax(std::int32_t* val) override;
  LinkStatus get_SizeMin(std::int32_t* val) override;
  LinkStatus get_Handle(ChannelName channel, std::int32_t* val) override;
  LinkStatus GetList(std::vector<std::int32_t>& handles) override;
  // Span form of Create; returns the new waveform's handle and throws on refused samples.
  std::int32_t CreateFrom(std::span<const double> samples) override;
  // Sink form of Retrieve: the samples go into the sink's own storage, chunk by chunk.
  LinkStatus RetrieveInto(std::int32_t handle, LibSampleSink& samples) override;
};

}  // namespace qarn::fgen
