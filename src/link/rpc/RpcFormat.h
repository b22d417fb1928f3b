#pragma once
// The format walk: items "%N" (N = 1..9, optionally a second digit) and
// arrays "%aN", separated by blanks. Only the first 1024 characters count.
// Each item takes its typed argument(s) and is handed to the per-item
// operation; the walk returns the number of items or the first failure.

#include <cstddef>
#include <cstdint>

#include "link/rpc/RpcArg.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

inline constexpr std::size_t kRpcFormatMax = 1024;

class RpcItemOperation {
 public:
  // Bytes handled, or a negative status.
  virtual std::int64_t Item(std::int32_t count, std::int32_t size, std::int32_t secondDigit, void* data) = 0;
  // The same for array elements that convert themselves.
  virtual std::int64_t Elements(std::int32_t count, const RpcElementCodec& codec) = 0;
  // Receiving walks check and allocate arrays against the current frame.
  virtual bool Receiving() const { return false; }
  virtual std::int64_t FrameBytesLeft() const { return 0; }

 protected:
  ~RpcItemOperation() = default;
};

LinkStatus RpcWalkFormat(const char* format, RpcArgList args, RpcItemOperation& operation);

// Sizes the element counts 1, 2, 4 and 8 travel in.
constexpr bool RpcIsWireSize(std::int32_t size) { return size == 1 || size == 2 || size == 4 || size == 8; }

}  // namespace qarn::link
