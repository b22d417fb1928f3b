#pragma once
// Where the samples of a waveform read back go, for a caller that keeps
// them in storage of its own (a vector, a COM array). The calls come in
// order: Start once, before any sample, with the samples to expect; then
// Extend for each run of samples that arrives, whose room is written before
// the next call; Cut when a run turns out to be unusable. The length the
// card reports may be wrong: more or fewer samples than expected can arrive.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qarn::fgen {

class LibSampleSink {
 public:
  // `expected` is the card's length, at most what is reasonable to make room
  // for at once (never negative).
  virtual void Start(std::int32_t expected) = 0;
  // Room for the next `count` samples, after those kept so far.
  virtual double* Extend(std::int32_t count) = 0;
  // Keeps the first `kept` samples only.
  virtual void Cut(std::size_t kept) = 0;
  virtual std::size_t Size() const = 0;

  // Start, and every sample of a list in one run.
  void Take(std::span<const double> samples) {
    Start(static_cast<std::int32_t>(samples.size()));
    if (!samples.empty())
      std::memcpy(Extend(static_cast<std::int32_t>(samples.size())), samples.data(), samples.size_bytes());
  }

 protected:
  ~LibSampleSink() = default;
};

}  // namespace qarn::fgen
