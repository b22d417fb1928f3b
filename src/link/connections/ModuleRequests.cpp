/*
 * Two-phase system-function exchanges. RequestAllModules sends one empty request per module, then
 * reads the replies in the same order, skipping modules whose request failed. It keeps the last
 * failure. CheckItemCount and CheckReplyItems turn raw RPC counts into statuses for both phases.
 */
#include "link/connections/ModuleRequests.h"

#include <vector>

#include "link/rpc/RpcCall.h"

namespace qarn::link {
namespace {

// One reply of RequestAllModules: the module's status and its value.
LinkStatus ReadModuleReply(RpcHandle* handle, std::int32_t id, std::uint32_t functionId, std::int64_t* valueSum) {
  std::int32_t value = 0;
  const LinkStatus result = valueSum != nullptr ? ReadStatusReply(handle, id, functionId, "%4 %4", &value)
                                                : ReadStatusReply(handle, id, functionId, "%4");
  // A positive module status passes as success here, and its value is still added to the sum.
  if (result < 0) return result;
  if (valueSum != nullptr) *valueSum += value;
  return status::kSuccess;
}

}  // namespace

LinkStatus CheckItemCount(LinkStatus result, LinkStatus expectedItems) noexcept {
  if (result < 0) return result;
  // Example: an expected count of 1 accepts 0 or 1, while 2 gives kRpcArgumentMismatch.
  if (result != 0 && result != expectedItems) return status::kRpcArgumentMismatch;
  return status::kSuccess;
}

LinkStatus CheckReplyItems(LinkStatus read, const RpcReplyItems& items, LinkStatus moduleStatus) noexcept {
  if (read < 0) return read;
  if (items.Complete() || (items.carried >= 1 && moduleStatus < 0)) return status::kSuccess;
  return status::kRpcArgumentMismatch;
}

LinkStatus RequestAllModules(RpcHandle* handle, std::span<const std::int32_t> ids, std::uint32_t functionId,
                             std::int64_t* valueSum) {
  LinkStatus last = status::kSuccess;
  std::vector<bool> sent(ids.size(), false);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const LinkStatus result = CheckItemCount(RpcCall(handle, ids[i], functionId, ""), 0);
    // Only sent requests get a reply read below, so the second phase never waits on a failed send.
    sent[i] = result == status::kSuccess;
    if (!sent[i]) last = result;
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!sent[i]) continue;
    const LinkStatus result = ReadModuleReply(handle, ids[i], functionId, valueSum);
    if (result != status::kSuccess) last = result;
  }
  return last;
}

}  // namespace qarn::link
