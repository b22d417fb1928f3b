/*
 * Fills a VT_R8 array that the sink owns: room_ counts the array's elements and kept_ counts the
 * samples written. Store trims the array to kept_ and passes ownership to the caller.
 */
#include "driver/arrays/SafeArraySampleSink.h"

#include <algorithm>
#include <new>

#include "framework/errors/Messages.h"

namespace qarn::driver {

SafeArraySampleSink::~SafeArraySampleSink() { (void)SafeArrayDestroy(array_); }

void SafeArraySampleSink::Start(std::int32_t expected) {
  (void)SafeArrayDestroy(array_);
  kept_ = 0;
  room_ = static_cast<std::size_t>(std::max(expected, 0));
  array_ = compat::SafeArrayCreateVectorUnset(VT_R8, 0, static_cast<ULONG>(room_));
  if (array_ == nullptr) {
    room_ = 0;
    throw std::bad_alloc();
  }
}

void SafeArraySampleSink::Resize(std::size_t elements) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(elements), 0};
  if (elements > UINT32_MAX || array_ == nullptr || FAILED(SafeArrayRedim(array_, &bound))) {
    throw std::bad_alloc();
  }
  room_ = elements;
}

double* SafeArraySampleSink::Extend(std::int32_t count) {
  const std::size_t needed = kept_ + static_cast<std::size_t>(count);
  if (needed > room_) {
    // More than the card announced: grow by half again at least, so a long
    // run of extra chunks does not copy the array each time.
    Resize(std::max(needed, room_ + room_ / 2));
  }
  // Taken after any resize, since the redim may move the data; for example, kept 100, room 100 and
  // count 10 resize the array to 150.
  double* at = static_cast<double*>(array_->pvData) + kept_;
  kept_ = needed;
  return at;
}

// Only shrinks: a larger kept value leaves the count unchanged.
void SafeArraySampleSink::Cut(std::size_t kept) { kept_ = std::min(kept, kept_); }

HRESULT SafeArraySampleSink::Store(framework::CNode& node, SAFEARRAY** out) {
  *out = nullptr;
  try {
    if (array_ == nullptr) {
      // Without a Start call, the caller still gets an array of zero elements.
      Start(0);
    }
    if (kept_ != room_) {
      Resize(kept_);
    }
  } catch (const std::bad_alloc&) {
    return node.ReportError(framework::messages::kOutOfMemory);
  }
  *out = array_;
  // Ownership has passed to the caller, so the destructor must not destroy this array.
  array_ = nullptr;
  room_ = 0;
  kept_ = 0;
  return S_OK;
}

}  // namespace qarn::driver
