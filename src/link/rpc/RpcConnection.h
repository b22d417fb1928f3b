#pragma once
// One TCP connection of a handle, with its output and input buffers. Frames
// for every link of the connection pass through these buffers; the buffers
// are 4096 bytes, but a frame larger than that needs neither many small
// sends nor many small receives (RpcOutgoingFrame, RpcFillPayload).

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "link/rpc/RpcByteBlock.h"
#include "link/rpc/RpcChannelTable.h"
#include "link/rpc/RpcSocket.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

inline constexpr std::int32_t kRpcBufferSize = 4096;

struct RpcConnection {
  RpcConnection(std::string hostText, std::int32_t portNumber) : host(std::move(hostText)), port(portNumber) {}

  std::string host;
  std::int32_t port;
  RpcSocket socket;

  std::array<std::uint8_t, kRpcBufferSize> output{};
  std::int32_t outputFill = 0;
  // A data frame too large for the output buffer is packed here and sent
  // together with the buffer; at most one frame.
  RpcByteBlock outputScratch;

  // Grows to one frame, once, when a frame larger than the buffer comes in.
  RpcByteBlock input{kRpcBufferSize};
  std::int32_t inputPosition = 0;
  std::int32_t inputCount = 0;

  std::int32_t framesSent = 0;
  std::int32_t framesReceived = -1;
  std::int32_t fairness = 0;
  std::int32_t bytesLeft = 0;  // in the frame being read
  // The frame being read came on a channel without a link and is dropped.
  bool dropping = false;
  LinkStatus status = status::kSuccess;
  RpcChannelTable channels;
  // Once connected, the socket blocks with kRpcWaitStepMs as its receive and
  // send time-out, so that one call waits and transfers at once; without it
  // every wait is a poll before the call.
  bool blockingWaits = false;

  // Gives the connection up when its byte stream can no longer be trusted to
  // start on a frame boundary: nothing more is sent or read on it, and every
  // later request fails at once as a lost connection.
  void GiveUp() {
    socket.Close();
    outputFill = 0;
    inputPosition = 0;
    inputCount = 0;
    bytesLeft = 0;
    dropping = false;
    status = status::kRpcConnectionLost;
  }
  bool GivenUp() const { return !socket.IsOpen(); }

  std::int32_t OutputFree() const { return kRpcBufferSize - outputFill; }
  // Room after the buffered input bytes.
  std::int32_t InputRoom() const { return input.Capacity() - inputPosition - inputCount; }
};

// Frame counts run for the life of a connection; they wrap instead of overflowing.
inline std::int32_t RpcNextCount(std::int32_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

}  // namespace qarn::link
