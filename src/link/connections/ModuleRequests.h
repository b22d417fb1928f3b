#pragma once
// System-function exchanges with modules, shared by the connection manager
// and the error manager.

#include <cstdint>
#include <span>

#include "link/rpc/RpcCall.h"
#include "link/rpc/RpcHandle.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

// An RpcCall or RpcReply result as a status: a negative result stays; a count
// other than 0 (no I/O, or a reply without data) or the format's item count
// becomes 0xBAAD002C; otherwise 0.
LinkStatus CheckItemCount(LinkStatus result, LinkStatus expectedItems) noexcept;

// Checks a reply whose first item is the module's status: a failed read
// stays; a reply that ran out of items before its format did is no success
// (0xBAAD002C), unless it carried a negative module status, which then
// stands (a module that refuses need not send the values); otherwise 0.
LinkStatus CheckReplyItems(LinkStatus read, const RpcReplyItems& items, LinkStatus moduleStatus) noexcept;

// Reads a reply whose format starts with the module's status; vars receive
// the items after the status. Returns the failure of CheckReplyItems, else
// the module's status.
template <class... Vars>
LinkStatus ReadStatusReply(RpcHandle* handle, std::int32_t moduleId, std::uint32_t functionId, const char* format,
                           Vars*... vars) {
  LinkStatus moduleStatus = status::kSuccess;
  std::int32_t link = moduleId;
  RpcReplyItems items;
  const LinkStatus read =
      RpcReplyCounted(handle, &link, RpcReplyId(functionId), &items, format, &moduleStatus, vars...);
  const LinkStatus checked = CheckReplyItems(read, items, moduleStatus);
  return checked != status::kSuccess ? checked : moduleStatus;
}

// Sends the function with an empty request to every module, then reads every
// reply in the same order: "%4" (the module's status), or "%4 %4" when
// valueSum is given, which then receives the sum of the second items of the
// good replies. A module whose request failed is not waited for. Returns 0
// or the last failure: a negative result, a count mismatch or a negative
// module status.
LinkStatus RequestAllModules(RpcHandle* handle, std::span<const std::int32_t> ids, std::uint32_t functionId,
                             std::int64_t* valueSum = nullptr);

}  // namespace qarn::link
