#include "link/rpc/RpcDeadline.h"

namespace qarn::link {

namespace {
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kWaitStepNanoseconds = std::int64_t{kRpcWaitStepMs} * 1000000;
}  // namespace

void RpcDeadline::ChargeIdleWait() {
  // Nanoseconds fold into seconds by division toward zero, so {5, 0} lasts
  // exactly 20 idle waits and {0, 300000000} two.
  const std::int64_t nanoseconds = std::int64_t{left_.nanoseconds} - kWaitStepNanoseconds;
  const std::int64_t seconds = std::int64_t{left_.seconds} + nanoseconds / kNanosecondsPerSecond;
  left_.seconds = static_cast<std::int32_t>(seconds);
  left_.nanoseconds = static_cast<std::int32_t>(nanoseconds % kNanosecondsPerSecond);
}

}  // namespace qarn::link
