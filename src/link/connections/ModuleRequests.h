#pragma once
// System-function exchanges with modules, shared by the connection manager
// and the error manager.

#include <cstdint>
#include <span>

#include "link/rpc/RpcHandle.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

// An RpcCall or RpcReply result as a status: a negative result stays; a count
// other than 0 (no I/O, or a reply without data) or the format's item count
// becomes 0xBAAD002C; otherwise 0.
LinkStatus CheckItemCount(LinkStatus result, LinkStatus expectedItems) noexcept;

// Sends the function with an empty request to every module, then reads every
// reply in the same order: "%4" (the module's status), or "%4 %4" when
// valueSum is given, which then receives the sum of the second items of the
// good replies. A module whose request failed is not waited for. Returns 0
// or the last failure: a negative result, a count mismatch or a negative
// module status.
LinkStatus RequestAllModules(RpcHandle* handle, std::span<const std::int32_t> ids, std::uint32_t functionId,
                             std::int64_t* valueSum = nullptr);

}  // namespace qarn::link
