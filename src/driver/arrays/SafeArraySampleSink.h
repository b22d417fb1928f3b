#pragma once
// Samples read back straight into a new one-dimensional VT_R8 array of
// lower bound 0: room for the samples expected is made without zeroing it,
// runs beyond it grow the array, and the array is cut to the samples kept
// when it is handed over, so no element that was not received is ever read.

#include <cstddef>
#include <cstdint>

#include "compat/automation/SafeArray.h"
#include "fgen/interfaces/LibSampleSink.h"
#include "framework/node/CNode.h"

namespace qarn::driver {

class SafeArraySampleSink final : public fgen::LibSampleSink {
 public:
  SafeArraySampleSink() = default;
  // An array never handed over goes with the sink.
  ~SafeArraySampleSink();
  SafeArraySampleSink(const SafeArraySampleSink&) = delete;
  SafeArraySampleSink& operator=(const SafeArraySampleSink&) = delete;

  // Throw std::bad_alloc when the array cannot be made or grown.
  void Start(std::int32_t expected) override;
  double* Extend(std::int32_t count) override;
  void Cut(std::size_t kept) override;
  std::size_t Size() const override { return kept_; }

  // Stores the array of the samples kept in *out (never null: no samples
  // give an array of no elements); what *out held is neither read nor
  // destroyed. An array that cannot be made or cut: message 20 through the
  // node and *out null.
  HRESULT Store(framework::CNode& node, SAFEARRAY** out);

 private:
  void Resize(std::size_t elements);

  SAFEARRAY* array_ = nullptr;
  std::size_t room_ = 0;
  std::size_t kept_ = 0;
};

}  // namespace qarn::driver
