#include "compat/debug/DebugCounters.h"

#include <atomic>
#include <cstddef>

namespace qarn::compat::debug {
namespace {

// A count that threads change often and tests read seldom: each thread adds
// to a stripe of its own cache line, so threads allocating at once do not
// pass one line between their processors; a read sums the stripes.
class StripedCount {
 public:
  void Add(int64_t delta) noexcept { stripes_[StripeOfThread()].value.fetch_add(delta, std::memory_order_relaxed); }
  int64_t Sum() const noexcept {
    int64_t sum = 0;
    for (const Stripe& stripe : stripes_) {
      sum += stripe.value.load();
    }
    return sum;
  }

 private:
  static constexpr std::size_t kStripes = 16;
  struct alignas(64) Stripe {
    std::atomic<int64_t> value{0};
  };

  static std::size_t StripeOfThread() noexcept {
    static std::atomic<std::size_t> threads{0};
    thread_local const std::size_t stripe = threads.fetch_add(1, std::memory_order_relaxed) % kStripes;
    return stripe;
  }

  Stripe stripes_[kStripes];
};

StripedCount bstrs;
StripedCount safeArrays;
StripedCount objects;

}  // namespace

int64_t LiveBstrCount() noexcept { return bstrs.Sum(); }
int64_t LiveSafeArrayCount() noexcept { return safeArrays.Sum(); }
int64_t LiveObjectCount() noexcept { return objects.Sum(); }

void CountBstr(int64_t delta) noexcept { bstrs.Add(delta); }
void CountSafeArray(int64_t delta) noexcept { safeArrays.Add(delta); }
void CountObject(int64_t delta) noexcept { objects.Add(delta); }

}  // namespace qarn::compat::debug
