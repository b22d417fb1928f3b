#include "compat/debug/DebugCounters.h"

#include <atomic>

namespace qarn::compat::debug {
namespace {
std::atomic<int64_t> bstrs{0};
std::atomic<int64_t> safeArrays{0};
std::atomic<int64_t> objects{0};
}  // namespace

int64_t LiveBstrCount() noexcept { return bstrs.load(); }
int64_t LiveSafeArrayCount() noexcept { return safeArrays.load(); }
int64_t LiveObjectCount() noexcept { return objects.load(); }

void CountBstr(int64_t delta) noexcept { bstrs.fetch_add(delta, std::memory_order_relaxed); }
void CountSafeArray(int64_t delta) noexcept { safeArrays.fetch_add(delta, std::memory_order_relaxed); }
void CountObject(int64_t delta) noexcept { objects.fetch_add(delta, std::memory_order_relaxed); }

}  // namespace qarn::compat::debug
