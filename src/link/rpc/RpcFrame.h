#pragma once
// Frames: marker 0xB6, channel byte, 15-bit big-endian payload length, then
// the payload. Output gathers in each connection's buffer until a read
// flushes it (a frame too large for the buffer leaves at once, with what the
// buffer holds); input is read through the connection's buffer.

#include <cstdint>
#include <span>

#include "link/rpc/RpcConnection.h"
#include "link/rpc/RpcDeadline.h"
#include "link/rpc/RpcHandle.h"
#include "link/rpc/RpcSocketIo.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

inline constexpr std::uint8_t kRpcFrameMarker = 0xB6;
inline constexpr std::int32_t kRpcFrameHeaderSize = 4;
inline constexpr std::int32_t kRpcFrameMax = 32767;

// The 4 header bytes of a frame.
void RpcPutFrameHeader(std::uint8_t* header, std::uint8_t channel, std::int32_t length);

// Output.
LinkStatus RpcWriteFrameHeader(RpcHandle* handle, std::int32_t index, std::int32_t length);
LinkStatus RpcFlush(RpcHandle* handle);
// Sends the pending output of every connection of the handle.
LinkStatus RpcFlushAll(RpcHandle& handle, RpcDeadline* deadline);
// Sends the connection's buffered output and then the pieces, with one
// sendmsg when the socket takes them all.
LinkStatus RpcSendAfterBuffered(RpcHandle& handle, RpcConnection& connection, std::span<const RpcBytes> pieces);

// Input. RpcSelectFrame makes the next frame of the link (any link when the
// index is below 0) the one being read; the index becomes the frame's link.
LinkStatus RpcSelectFrame(RpcHandle* handle, std::int32_t* index);
LinkStatus RpcReadFrameHeader(RpcHandle& handle, RpcConnection& connection, std::int32_t* index);
// Discards the rest of the frame being read.
LinkStatus RpcSkipFrame(RpcHandle* handle);
// A connection with input to read, or none when the deadline expired.
RpcConnection* RpcWaitReadable(RpcHandle& handle, RpcDeadline* deadline);

// Payload access for unpacking: makes `wanted` bytes of the current frame
// available at the input position (never receiving past the frame), or
// returns the status that prevented it.
LinkStatus RpcFillPayload(RpcHandle& handle, RpcConnection& connection, std::int32_t wanted);
// Consumes n payload bytes of the current frame.
void RpcConsumePayload(RpcHandle& handle, RpcConnection& connection, std::int32_t n);
// Discards up to n payload bytes; stops early when nothing more arrives.
LinkStatus RpcDiscardPayload(RpcHandle& handle, RpcConnection& connection, std::int32_t n);

}  // namespace qarn::link
