#pragma once
// One request or one reply with a module, checked the way every member
// checks them: a negative RPC result is the status, a request whose item
// count is not the format's or a reply that lacks items of its format gives
// kRpcArgumentMismatch (a reply cut short keeps a negative module status it
// carried), and a reply's first item is the module's own status.

#include <cstdint>
#include <string_view>

#include "link/connections/ModuleRequests.h"
#include "link/rpc/RpcCall.h"
#include "link/status/LinkStatus.h"

namespace qarn::fgen {

// Items of a format: a scalar counts 1, an array ("%aN") 2.
std::int32_t FormatItemCount(std::string_view format);

// 0, or the failure of the request.
template <class... Args>
link::LinkStatus SendRequest(link::RpcHandle* handle, std::int32_t moduleId, std::uint32_t functionId,
                             const char* format, Args*... args) {
  const link::LinkStatus result = link::RpcCall(handle, moduleId, functionId, format, args...);
  return link::CheckItemCount(result, FormatItemCount(format));
}

// The reply's format starts with the module's status, which this reads
// itself; vars receive the items after it. Returns the failure of the read,
// else the module's status.
template <class... Vars>
link::LinkStatus ReadReply(link::RpcHandle* handle, std::int32_t moduleId, std::uint32_t functionId, const char* format,
                           Vars*... vars) {
  return link::ReadStatusReply(handle, moduleId, functionId, format, vars...);
}

// Card functions that start and stop generation, and the generation state.
inline constexpr std::uint32_t kFgenQueryGenerating = 0x60063;     // "" -> "%4 %1"
inline constexpr std::uint32_t kFgenAbortGeneration = 0x60014;     // "" -> "%4"
inline constexpr std::uint32_t kFgenInitiateGeneration = 0x60015;  // "" -> "%4"

// The replies of 0x60015 and 0x60014: the card's status, or the read's failure.
link::LinkStatus ReadInitiateReply(link::RpcHandle* handle, std::int32_t cardId);
link::LinkStatus ReadAbortReply(link::RpcHandle* handle, std::int32_t cardId);

}  // namespace qarn::fgen
