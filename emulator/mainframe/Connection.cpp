/*
 * Serves one accepted socket on its own thread. Run waits for input or a hold deadline,
 * ReadAvailable feeds bytes to the frame decoder, HandleFrame pairs each header frame with its
 * data frame and checks sequence words and flags, and Serve dispatches the request, logs it and
 * turns the result and the faults taken for its function id into reply bytes. Deliver and Flush
 * then write those bytes: delayed, held for coalescing, split one byte per send or cut short
 * before a close. The frame counters for each direction feed the sequence words, so frames must be
 * handled strictly in arrival order.
 */
#include "emulator/mainframe/Connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>

#include "emulator/net/SocketIo.h"

namespace qarn::emu {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

Connection::Connection(util::UniqueFd socket, ConnectionId id, ConnectionServices services)
    : socket_(std::move(socket)), id_(id), services_(services), readBuffer_(kReadChunk) {
  thread_ = std::thread(&Connection::Run, this);
}

Connection::~Connection() {
  if (thread_.joinable()) thread_.join();
}

void Connection::Run() {
  for (;;) {
    // A timeout of -1 waits without limit. A pending hold replaces it with the time left until the
    // held output is due, rounded up and never negative.
    auto timeout = std::chrono::milliseconds(-1);
    if (holdUntil_) {
      timeout = std::max(std::chrono::milliseconds(0),
                         std::chrono::ceil<std::chrono::milliseconds>(*holdUntil_ - std::chrono::steady_clock::now()));
    }
    // A connection that stopped reading still notices the peer closing.
    const WaitResult ready = WaitFor(socket_.Fd(), reading_ ? POLLIN : POLLRDHUP, services_.wakeFd, timeout);
    // Only a pending hold sets a finite timeout, so a timeout means no further reply came in time
    // and the held output goes out alone.
    if (ready == WaitResult::kTimedOut) {
      if (!Flush()) break;
      continue;
    }
    // The loop ends when it is woken, when the wait fails, when a ready socket is no longer being
    // read (the peer hung up) or when a read fails.
    if (ready != WaitResult::kReady || !reading_ || !ReadAvailable()) break;
  }
  // Finished() turns true only after the socket is closed and this connection's claims are
  // dropped.
  socket_.Reset();
  services_.modules.DropClaims(id_);
  finished_ = true;
}

bool Connection::ReadAvailable() {
  ssize_t received = 0;
  do {
    received = ::recv(socket_.Fd(), readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT);
  } while (received < 0 && errno == EINTR);
  // No data yet keeps the connection open. Any other error ends it, and 0 means the peer closed.
  if (received < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
  if (received == 0) return false;
  decoder_.Feed(std::span(readBuffer_.data(), static_cast<std::size_t>(received)));
  Frame frame;
  // All frames already buffered are handled. Once a reply stops reading, the rest is left
  // undecoded.
  while (reading_) {
    switch (decoder_.Next(frame)) {
      case FrameDecoder::Result::kIncomplete: return true;
      case FrameDecoder::Result::kBadMarker:
        Violate(ViolationKind::kFraming, 0, "frame without marker 0xB6; connection closed");
        return false;
      case FrameDecoder::Result::kBadLength:
        Violate(ViolationKind::kFraming, 0, "frame length with bit 15 set; connection closed");
        return false;
      case FrameDecoder::Result::kFrame:
        if (!HandleFrame(frame)) return false;
        break;
    }
  }
  return true;
}

// A request is a header frame and, when its flags say so, the data frame that
// follows it.
bool Connection::HandleFrame(const Frame& frame) {
  // Every frame counts here, data frames included. The value before the increment gives the
  // sequence word this frame should carry.
  const std::uint64_t framesBefore = framesReceived_++;
  if (awaitingData_) {
    const AwaitedData request = *awaitingData_;
    awaitingData_.reset();
    // A data frame on another channel is logged but still served on the header's channel.
    if (frame.channel != request.channel) {
      Violate(ViolationKind::kDataChannel, request.channel, "data frame on channel " + std::to_string(frame.channel));
    }
    return Serve(request.channel, request.header, frame.payload);
  }
  const auto header = DecodeMessageHeader(frame.payload);
  if (!header) {
    // An undecodable header is counted and logged, but the connection stays open.
    Violate(ViolationKind::kHeaderLength, frame.channel,
            "header frame of " + std::to_string(frame.payload.size()) + " bytes skipped");
    return true;
  }
  const std::uint16_t expected = SequenceWord(framesBefore);
  if (header->sequence != expected) {
    Violate(ViolationKind::kSequenceWord, frame.channel,
            "function " + Hex(header->functionId) + ": got " + Hex(header->sequence) + ", expected " + Hex(expected));
  }
  // Any flags value other than exactly kDataFollows is logged, yet only the kDataFollows bit
  // decides whether a data frame is awaited.
  if (header->flags != kDataFollows) {
    Violate(ViolationKind::kFlags, frame.channel,
            "function " + Hex(header->functionId) + ": flags " + Hex(header->flags));
  }
  if (header->flags & kDataFollows) {
    awaitingData_ = AwaitedData{frame.channel, *header};
    return true;
  }
  return Serve(frame.channel, *header, {});
}

bool Connection::Serve(std::uint8_t channel, const MessageHeader& header, std::span<const std::uint8_t> payload) {
  DispatchResult result = services_.modules.Dispatch(channel, header.functionId, payload, id_);
  if (result.problem != DispatchProblem::kNone) {
    Violate(result.problem == DispatchProblem::kBadRequest ? ViolationKind::kRequestFormat : ViolationKind::kHandler,
            channel, "function " + Hex(header.functionId) + ": " + result.detail);
  }
  RequestRecord record{id_, channel, header.functionId, {}};
  if (services_.log.KeepsPayloads()) record.payload.assign(payload.begin(), payload.end());
  services_.log.Record(std::move(record));
  OutgoingReply reply =
      BuildReply(std::move(result), header.functionId, channel, framesSent_, services_.faults.Take(header.functionId));
  framesSent_ += reply.frames;
  return Deliver(std::move(reply));
}

bool Connection::Deliver(OutgoingReply reply) {
  // stopReading is set before anything is written, so the read loop stops after the current frame.
  if (reply.stopReading) reading_ = false;
  if (reply.drop) return true;
  if (!PauseFor(services_.wakeFd, reply.delay)) return false;
  // Only the first closeAfter bytes are appended after any held output. Then the write side is
  // shut, and returning false ends Run.
  if (reply.closeAfter) {
    output_.insert(output_.end(), reply.bytes.begin(),
                   reply.bytes.begin() + static_cast<std::ptrdiff_t>(*reply.closeAfter));
    Flush();
    CloseWithoutLosingOutput();
    return false;
  }
  // Swapping avoids copying the reply when nothing is held.
  if (output_.empty()) {
    output_.swap(reply.bytes);
  } else {
    output_.insert(output_.end(), reply.bytes.begin(), reply.bytes.end());
  }
  if (reply.hold) {
    // The first held reply sets the deadline and later ones join the buffer without extending it.
    // A reply without a hold flushes everything held in the same write.
    if (!holdUntil_) holdUntil_ = std::chrono::steady_clock::now() + *reply.hold;
    return true;
  }
  return Flush(reply.byteGap.value_or(std::chrono::microseconds(-1)));
}

// A negative gap sends everything at once; otherwise one byte per send.
bool Connection::Flush(std::chrono::microseconds byteGap) {
  // output_ is emptied before sending, so the same bytes are never sent a second time, even when a
  // send fails.
  holdUntil_.reset();
  std::vector<std::uint8_t> bytes;
  bytes.swap(output_);
  if (byteGap.count() < 0) return SendAll(socket_.Fd(), bytes, services_.wakeFd);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && !PauseFor(services_.wakeFd, byteGap)) return false;
    if (!SendAll(socket_.Fd(), std::span(bytes).subspan(i, 1), services_.wakeFd)) return false;
  }
  return true;
}

// Unread input would turn close() into a reset that may discard what the
// peer has not read yet, so the input is drained after the FIN.
void Connection::CloseWithoutLosingOutput() {
  ::shutdown(socket_.Fd(), SHUT_WR);
  // Reads are non-blocking and stop at the first empty, failed or would-block result, so only
  // input that already arrived is drained.
  while (::recv(socket_.Fd(), readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT) > 0) {
  }
}

void Connection::Violate(ViolationKind kind, std::uint8_t channel, std::string detail) {
  services_.log.AddViolation({id_, channel, kind, std::move(detail)});
}

}  // namespace qarn::emu
