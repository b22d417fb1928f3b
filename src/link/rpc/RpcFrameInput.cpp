#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcSocketIo.h"

namespace qarn::link {

namespace {

using namespace status;

constexpr std::int32_t kFairnessTurns = 10;

// Moves the buffered bytes to the start of the input buffer.
void Compact(RpcConnection& connection) {
  if (connection.inputPosition == 0) return;
  std::memmove(connection.input.Data(), connection.input.Data() + connection.inputPosition,
               static_cast<std::size_t>(connection.inputCount));
  connection.inputPosition = 0;
}

std::uint8_t* InputEnd(RpcConnection& connection) {
  return connection.input.Data() + connection.inputPosition + connection.inputCount;
}

void Consume(RpcConnection& connection, std::int32_t n) {
  connection.inputPosition += n;
  connection.inputCount -= n;
  if (connection.inputCount == 0) connection.inputPosition = 0;
}

// Receives into the free space after the buffered bytes, at most `room`
// bytes, until `minimum` more have come.
LinkStatus Receive(RpcHandle& handle, RpcConnection& connection, std::int32_t minimum, std::int32_t room,
                   bool waitFirst) {
  RpcDeadline deadline(handle.timeout);
  const std::int32_t got = RpcRecvAtLeast(connection, InputEnd(connection), minimum, room, &deadline, waitFirst);
  if (got < 0) return got;
  connection.inputCount += got;
  return kSuccess;
}

// Gives the rest of the frame room after the buffered bytes, so that one
// receive takes all of it that has arrived. Only a few bytes of this frame
// (less than one element) are buffered when more are needed, so moving them
// costs nothing; a frame larger than the buffer grows it to one frame, which
// later also lets a whole reply come in with one receive.
void MakeRoomForFrame(RpcConnection& connection) {
  Compact(connection);
  if (connection.input.Capacity() < connection.bytesLeft) {
    connection.input.Grow(kRpcFrameHeaderSize + kRpcFrameMax, connection.inputCount);
  }
}

// Waits for the rest of the frame header, taking whatever else has already
// arrived along with it (later frames are read ahead). Right after a request
// went out nothing is there yet, so the wait comes first; with an expired
// time-out the read is a single non-blocking one.
LinkStatus BufferFrameHeader(RpcHandle& handle, RpcConnection& connection) {
  if (connection.input.Capacity() - connection.inputPosition < kRpcFrameHeaderSize) Compact(connection);
  if (connection.inputCount >= kRpcFrameHeaderSize) return kSuccess;
  const bool waitFirst = !RpcDeadline(handle.timeout).Expired();
  const LinkStatus got =
      Receive(handle, connection, kRpcFrameHeaderSize - connection.inputCount, connection.InputRoom(), waitFirst);
  if (got < 0) return got;
  if (connection.inputCount >= kRpcFrameHeaderSize) return kSuccess;
  return connection.status != kSuccess ? connection.status : kRpcTimeout;
}

void TurnToFront(std::list<std::unique_ptr<RpcConnection>>& ring, RpcConnection* chosen, bool toFront) {
  auto found = std::find_if(ring.begin(), ring.end(), [chosen](const auto& owned) { return owned.get() == chosen; });
  ring.splice(toFront ? ring.begin() : ring.end(), ring, found);
}

// At most this many connections are watched in one wait; the ring turns, so
// the others come first in later waits.
constexpr std::size_t kMaxPolled = 63;

RpcConnection* PollReadable(RpcHandle& handle, RpcDeadline* deadline) {
  std::array<pollfd, kMaxPolled> fds;
  std::array<RpcConnection*, kMaxPolled> polled;
  std::size_t count = 0;
  for (auto& connection : handle.connections) {
    if (!connection->socket.IsOpen() || count == kMaxPolled) continue;
    fds[count] = {connection->socket.Fd(), POLLIN, 0};
    polled[count++] = connection.get();
  }
  if (count == 0) return nullptr;
  for (;;) {
    const int ready = ::poll(fds.data(), count, kRpcWaitStepMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return nullptr;
    if (ready > 0) {
      for (std::size_t i = 0; i < count; ++i) {
        if (fds[i].revents != 0) return polled[i];
      }
    }
    if (deadline != nullptr) {
      deadline->ChargeIdleWait();
      if (deadline->Expired()) return nullptr;
    }
  }
}

}  // namespace

RpcConnection* RpcWaitReadable(RpcHandle& handle, RpcDeadline* deadline) {
  RpcConnection* chosen = nullptr;
  for (auto& connection : handle.connections) {
    if (connection->inputCount > 0) {
      chosen = connection.get();
      break;
    }
  }
  if (chosen == nullptr) chosen = PollReadable(handle, deadline);
  if (chosen == nullptr) return nullptr;
  // A busy connection keeps first place for a few turns, then goes last.
  chosen->fairness -= 1;
  if (chosen->fairness > 0) {
    TurnToFront(handle.connections, chosen, true);
  } else {
    chosen->fairness = kFairnessTurns;
    TurnToFront(handle.connections, chosen, false);
  }
  return chosen;
}

LinkStatus RpcReadFrameHeader(RpcHandle& handle, RpcConnection& connection, std::int32_t* index) {
  if (connection.bytesLeft > 0 && !connection.dropping) return kRpcPartialMessage;
  for (;;) {
    if (connection.dropping) {
      // A frame on a channel without a link: nobody can take it.
      if (const LinkStatus dropped = RpcDiscardPayload(handle, connection, connection.bytesLeft); dropped < 0) {
        return dropped;
      }
      connection.dropping = false;
    }
    if (const LinkStatus buffered = BufferFrameHeader(handle, connection); buffered < 0) return buffered;
    const std::uint8_t* header = connection.input.Data() + connection.inputPosition;
    const std::uint8_t marker = header[0];
    const std::uint8_t channel = header[1];
    const std::int32_t length = (header[2] << 8) | header[3];
    if (marker != kRpcFrameMarker || (length & 0x8000) != 0) {
      // Where the next frame starts can no longer be known.
      connection.GiveUp();
      handle.readingLink = -1;
      return kRpcDecodeFailed;
    }
    Consume(connection, kRpcFrameHeaderSize);
    connection.framesReceived = RpcNextCount(connection.framesReceived);
    connection.bytesLeft = length;
    if (const RpcLink* link = connection.channels.Find(channel); link != nullptr) {
      *index = link->index;
      handle.readingLink = length > 0 ? *index : -1;
      return kSuccess;
    }
    connection.dropping = length > 0;
    handle.readingLink = -1;
  }
}

LinkStatus RpcSelectFrame(RpcHandle* handle, std::int32_t* index) {
  if (handle == nullptr) return kRpcInvalidHandle;
  if (index == nullptr) return kRpcUnknownIndex;
  if (handle->connections.empty()) return kRpcNothingToDo;
  if (const LinkStatus flushed = RpcFlush(handle); flushed < 0) return flushed;
  if (*index >= 0) {
    const RpcLink* link = handle->Link(*index);
    if (link == nullptr) return kRpcUnknownIndex;
    if (link->connection->bytesLeft > 0 && !link->connection->dropping) {
      handle->readingLink = *index;
      return kSuccess;
    }
    return RpcReadFrameHeader(*handle, *link->connection, index);
  }
  if (const RpcLink* reading = handle->Link(handle->readingLink);
      reading != nullptr && reading->connection->bytesLeft > 0) {
    *index = handle->readingLink;
    return kSuccess;
  }
  RpcDeadline deadline(handle->timeout);
  RpcConnection* connection = RpcWaitReadable(*handle, &deadline);
  if (connection == nullptr) return kRpcTimeout;
  return RpcReadFrameHeader(*handle, *connection, index);
}

LinkStatus RpcFillPayload(RpcHandle& handle, RpcConnection& connection, std::int32_t wanted) {
  if (connection.inputCount >= wanted) return kSuccess;
  MakeRoomForFrame(connection);
  // Never receive past the end of the frame: what follows may be another link's.
  const std::int32_t room = std::min(connection.bytesLeft - connection.inputCount, connection.InputRoom());
  if (const LinkStatus got = Receive(handle, connection, wanted - connection.inputCount, room, false); got < 0) {
    return got;
  }
  return connection.inputCount >= wanted ? kSuccess : kRpcTimeout;
}

void RpcConsumePayload(RpcHandle& handle, RpcConnection& connection, std::int32_t n) {
  Consume(connection, n);
  connection.bytesLeft -= n;
  if (connection.bytesLeft == 0) handle.readingLink = -1;
}

LinkStatus RpcDiscardPayload(RpcHandle& handle, RpcConnection& connection, std::int32_t n) {
  n = std::min(n, connection.bytesLeft);
  while (n > 0) {
    if (connection.inputCount == 0) {
      if (const LinkStatus filled = RpcFillPayload(handle, connection, 1); filled < 0) return filled;
    }
    const std::int32_t taken = std::min(n, connection.inputCount);
    RpcConsumePayload(handle, connection, taken);
    n -= taken;
  }
  return kSuccess;
}

LinkStatus RpcSkipFrame(RpcHandle* handle) {
  if (handle == nullptr) return kRpcInvalidHandle;
  const RpcLink* link = handle->Link(handle->readingLink);
  if (link == nullptr) return kSuccess;
  link->connection->status = kSuccess;
  return RpcDiscardPayload(*handle, *link->connection, link->connection->bytesLeft);
}

}  // namespace qarn::link
