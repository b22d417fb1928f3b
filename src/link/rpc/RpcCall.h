#pragma once
// One request and one reply on a link.
//
// A request is a header frame (sequence word, flags 1, function id) and a
// data frame whose payload the format describes. RpcCall only buffers both;
// they leave together in one send when the next reply is read. A request too
// large for the 4096-byte output buffer leaves at once instead, with what
// the buffer holds, also in one send.
//
// Arguments are typed pointers checked against the format (see RpcArg.h):
//
//   std::int32_t channel = 1; std::uint8_t on = 0xFF;
//   RpcCall(handle, card, 0x60002, "%4 %1", &channel, &on);
//   std::int32_t link = card; std::int32_t status = 0;
//   RpcReply(handle, &link, ~0x60002u, "%4", &status);
//
// Arrays ("%aN") take a pointer to a std::int32_t count and a pointer to the
// element pointer. Sending: the count is the number of elements.
//
//   const std::int16_t* data = samples.data(); std::int32_t count = 1000;
//   RpcCall(handle, card, id, "%4 %a2", &channel, &count, &data);
//
// Receiving into an allocated array: pass a null element pointer. RpcReply
// allocates a zero-filled array of the received count; free it with
// RpcFreeArray (also after a failed reply, whenever the pointer is not null).
//
//   char* text = nullptr; std::int32_t length = 0;
//   RpcReply(handle, &link, ~id, "%4 %a1", &status, &length, &text);
//   std::string serial = RpcTextFromArray(text, length);
//   RpcFreeArray(text);
//
// Receiving into a buffer of the caller's: pass the buffer and its capacity
// in elements as the count. A received count above the capacity (or any
// count when the capacity is 0 or less) is refused with kRpcArrayTooLong
// before anything is copied; on success the count holds the received count.
//
// Results: a negative value is a status; otherwise the number of format items
// (a scalar counts 1, an array 2). RpcReply returns 0 when the reply has no
// data frame. With kRpcFlagNoIo both return 0 at once and touch nothing.

#include <array>
#include <cstdint>
#include <string>

#include "link/rpc/RpcArg.h"
#include "link/rpc/RpcHandle.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

// Agreed with the card firmware; request and reply sequence words carry the
// connection's frame count XOR this mask.
inline constexpr std::uint16_t kRpcSequenceMask = 0x5AC3;

// The reply to a request carries the bitwise NOT of its function id.
constexpr std::uint32_t RpcReplyId(std::uint32_t functionId) { return ~functionId; }

LinkStatus RpcCallArgs(RpcHandle* handle, std::int32_t link, std::uint32_t functionId, const char* format,
                       RpcArgList args);
// What a reply carried against what its format names: `carried` counts the
// leading items that arrived whole. A reply without a data frame carries
// none; a data frame that ends early carries fewer than `named`. Both stay 0
// with no I/O.
struct RpcReplyItems {
  std::int32_t named = 0;
  std::int32_t carried = 0;

  bool Complete() const { return carried >= named; }
};

LinkStatus RpcReplyArgs(RpcHandle* handle, std::int32_t* link, std::uint32_t replyId, const char* format,
                        RpcArgList args, RpcReplyItems* counted = nullptr);

template <class... Args>
LinkStatus RpcCall(RpcHandle* handle, std::int32_t link, std::uint32_t functionId, const char* format, Args*... args) {
  const std::array<RpcArg, sizeof...(Args)> list{RpcMakeArg(args)...};
  return RpcCallArgs(handle, link, functionId, format, list);
}

// `link` is the link the reply is expected on; -1 accepts any link, and then
// the answering link is stored back.
template <class... Args>
LinkStatus RpcReply(RpcHandle* handle, std::int32_t* link, std::uint32_t replyId, const char* format, Args*... args) {
  static_assert((RpcWritableArg<Args>() && ...), "RpcReply writes through every argument");
  const std::array<RpcArg, sizeof...(Args)> list{RpcMakeArg(args)...};
  return RpcReplyArgs(handle, link, replyId, format, list);
}

// RpcReply that also tells what the reply carried.
template <class... Args>
LinkStatus RpcReplyCounted(RpcHandle* handle, std::int32_t* link, std::uint32_t replyId, RpcReplyItems* counted,
                           const char* format, Args*... args) {
  static_assert((RpcWritableArg<Args>() && ...), "RpcReply writes through every argument");
  const std::array<RpcArg, sizeof...(Args)> list{RpcMakeArg(args)...};
  return RpcReplyArgs(handle, link, replyId, format, list, counted);
}

void RpcFreeArray(void* elements);

// Received texts are bounded by their count, not by a NUL; this cuts at the
// first NUL inside the count.
std::string RpcTextFromArray(const void* elements, std::int32_t count);

// The pieces RpcCall and RpcReply are made of.
LinkStatus RpcSendHeader(RpcHandle* handle, std::int32_t link, std::uint32_t functionId);
LinkStatus RpcReadReplyHeader(RpcHandle* handle, std::int32_t* link, std::uint16_t* flags, std::uint32_t replyId);
LinkStatus RpcWriteFrame(RpcHandle* handle, std::int32_t link, const char* format, RpcArgList args);
LinkStatus RpcReadFrame(RpcHandle* handle, std::int32_t* link, const char* format, RpcArgList args);

}  // namespace qarn::link
