#pragma once
// The sink behind Retrieve's vector of samples.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fgen/interfaces/LibSampleSink.h"

namespace qarn::fgen {

// A vector as the sink: once started it ends holding exactly the samples
// kept. Room is reserved for the samples expected, and elements the vector
// already has are written over rather than made anew, so a vector that is
// reused from call to call is not filled twice.
class VectorSampleSink final : public LibSampleSink {
 public:
  explicit VectorSampleSink(std::vector<double>& samples) : samples_(samples) {}
  // Trims the vector to the samples kept, however the transfer ended.
  ~VectorSampleSink() {
    if (started_) samples_.resize(kept_);
  }
  VectorSampleSink(const VectorSampleSink&) = delete;
  VectorSampleSink& operator=(const VectorSampleSink&) = delete;

  void Start(std::int32_t expected) override {
    started_ = true;
    kept_ = 0;
    samples_.reserve(static_cast<std::size_t>(expected));
  }
  double* Extend(std::int32_t count) override {
    const std::size_t at = kept_;
    if (at + static_cast<std::size_t>(count) > samples_.size()) samples_.resize(at + static_cast<std::size_t>(count));
    kept_ += static_cast<std::size_t>(count);
    return samples_.data() + at;
  }
  void Cut(std::size_t kept) override { kept_ = kept < kept_ ? kept : kept_; }
  std::size_t Size() const override { return kept_; }

 private:
  std::vector<double>& samples_;
  std::size_t kept_ = 0;
  bool started_ = false;
};

}  // namespace qarn::fgen
