#pragma once
// Time-outs are counted in idle waits, not read from a clock: every wait on a
// socket lasts at most kRpcWaitStepMs, and each one that ends without the
// awaited event is charged against a copy of the handle's time-out.

#include <cstdint>

namespace qarn::link {

struct RpcTimeout {
  std::int32_t seconds = 0;
  std::int32_t nanoseconds = 0;
};

inline constexpr RpcTimeout kRpcDefaultTimeout{25, 0};
inline constexpr int kRpcWaitStepMs = 250;

class RpcDeadline {
 public:
  explicit RpcDeadline(RpcTimeout timeout) : left_(timeout) {}

  void ChargeIdleWait();
  bool Expired() const { return left_.seconds <= 0 && left_.nanoseconds <= 0; }
  RpcTimeout Left() const { return left_; }

 private:
  RpcTimeout left_;
};

}  // namespace qarn::link
