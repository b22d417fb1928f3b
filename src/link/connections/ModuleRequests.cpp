#include "link/connections/ModuleRequests.h"

#include <vector>

#include "link/rpc/RpcCall.h"

namespace qarn::link {
namespace {

// One reply of RequestAllModules: the module's status and its value.
LinkStatus ReadModuleReply(RpcHandle* handle, std::int32_t id, std::uint32_t functionId, std::int64_t* valueSum) {
  std::int32_t link = id;
  std::int32_t moduleStatus = 0;
  std::int32_t value = 0;
  const LinkStatus read = valueSum != nullptr
                              ? RpcReply(handle, &link, RpcReplyId(functionId), "%4 %4", &moduleStatus, &value)
                              : RpcReply(handle, &link, RpcReplyId(functionId), "%4", &moduleStatus);
  const LinkStatus result = CheckItemCount(read, valueSum != nullptr ? 2 : 1);
  if (result != status::kSuccess) return result;
  if (moduleStatus < 0) return moduleStatus;
  if (valueSum != nullptr) *valueSum += value;
  return status::kSuccess;
}

}  // namespace

LinkStatus CheckItemCount(LinkStatus result, LinkStatus expectedItems) noexcept {
  if (result < 0) return result;
  if (result != 0 && result != expectedItems) return status::kRpcArgumentMismatch;
  return status::kSuccess;
}

LinkStatus RequestAllModules(RpcHandle* handle, std::span<const std::int32_t> ids, std::uint32_t functionId,
                             std::int64_t* valueSum) {
  LinkStatus last = status::kSuccess;
  std::vector<bool> sent(ids.size(), false);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const LinkStatus result = CheckItemCount(RpcCall(handle, ids[i], functionId, ""), 0);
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
