#include "compat/debug/DebugCounters.h"

#include <sched.h>

#include <atomic>

namespace qarn::compat::debug {
namespace {

// A count that threads change often and tests read seldom: a change goes to
// the stripe (a cache line of its own) of the processor it runs on, so that
// threads allocating at once on several processors do not pass one line
// between them; a read sums the stripes.
class StripedCount {
 public:
  void Add(int64_t delta) noexcept { stripes_[Stripe()].value.fetch_add(delta, std::memory_order_relaxed); }
  int64_t Sum() const noexcept {
    int64_t sum = 0;
    for (const Line& line : stripes_) {
      sum += line.value.load();
    }
    return sum;
  }

 private:
  static constexpr unsigned kStripes = 16;
  struct alignas(64) Line {
    std::atomic<int64_t> value{0};
  };

  // Cheap (glibc reads it from memory the kernel keeps per thread); a
  // thread that moves on meanwhile merely shares a line for a moment.
  static unsigned Stripe() noexcept {
    const int cpu = ::sched_getcpu();
    return cpu > 0 ? static_cast<unsigned>(cpu) % kStripes : 0;
  }

  Line stripes_[kStripes];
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
