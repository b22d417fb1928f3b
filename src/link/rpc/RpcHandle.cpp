/*
 * Checks and applies the handle's run-time settings: flag bits pass one shared check before they
 * are set or cleared, the flag read tolerates a null handle, and the timeout is copied in whole
 * after its parts are checked.
 */
#include "link/rpc/RpcHandle.h"

namespace qarn::link {

namespace {

using namespace status;

constexpr std::uint32_t kOpenOnlyFlags = kRpcFlagNoConnect | kRpcFlagNoShare;
constexpr std::uint32_t kRunTimeFlags = kRpcFlagNoIo | kRpcFlagDropUnmatched;

// Open-only bits are refused first, so a mask that mixes them with run-time bits changes nothing;
// a mask with no run-time bit at all is an invalid call.
LinkStatus CheckFlagChange(const RpcHandle* handle, std::uint32_t bits) {
  if (handle == nullptr) return kRpcInvalidHandle;
  if ((bits & kOpenOnlyFlags) != 0) return kRpcOnlyDuringInit;
  if ((bits & kRunTimeFlags) == 0) return kRpcInvalidCall;
  return kSuccess;
}

}  // namespace

LinkStatus RpcStartup() { return kSuccess; }

LinkStatus RpcCleanup() { return kSuccess; }

LinkStatus RpcSetFlags(RpcHandle* handle, std::uint32_t bits) {
  const LinkStatus checked = CheckFlagChange(handle, bits);
  if (checked == kSuccess) handle->flags |= bits;
  return checked;
}

LinkStatus RpcClearFlags(RpcHandle* handle, std::uint32_t bits) {
  const LinkStatus checked = CheckFlagChange(handle, bits);
  if (checked == kSuccess) handle->flags &= ~bits;
  return checked;
}

std::uint32_t RpcGetFlags(const RpcHandle* handle) { return handle == nullptr ? 0 : handle->flags; }

LinkStatus RpcSetTimeout(RpcHandle* handle, const RpcTimeout* timeout) {
  if (handle == nullptr) return kRpcInvalidHandle;
  if (timeout == nullptr || timeout->seconds < 0 || timeout->nanoseconds < 0) return kRpcInvalidTime;
  handle->timeout = *timeout;
  return kSuccess;
}

}  // namespace qarn::link
