/*
 * Implements RawClient, a blocking TCP client for the emulator's port that builds request frames
 * itself and reads replies through the same Frame and Format code. Send and SendHeader add every
 * frame they write to framesSent_, and Send derives each request's sequence word from that count.
 * SendBytes does not count, so raw bytes leave the word to the caller. Reads are bounded by a
 * deadline. ReadBytes gathers up to a count, ReadFrame reads a frame header and then its payload,
 * and ReadReply reads a header frame plus its data frame when flagged. Exchange and Call chain
 * sending with reading and decoding.
 */
#include "RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "emulator/wire/Format.h"
#include "emulator/wire/Protocol.h"

namespace qarn::test {

// The emulator's types by their own names, as in its tests.
using namespace emu;

// SOCK_CLOEXEC keeps the descriptor out of child processes. A failed connect throws with the errno
// text naming the host.
RawClient::RawClient(const std::string& host) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kPort);
  ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  if (::connect(socket_.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::system_error(errno, std::generic_category(), "connect to " + host);
  }
}

void RawClient::SendBytes(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // send may take only part of the buffer, so the loop resends the rest and retries on EINTR.
    // MSG_NOSIGNAL turns a write to a closed peer into an error, not a SIGPIPE that would end the
    // test process.
    const ssize_t sent = ::send(socket_.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) throw std::system_error(errno, std::generic_category(), "send");
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
}

void RawClient::SendHeader(std::uint8_t channel, std::uint32_t functionId, std::uint16_t sequence, std::uint16_t flags,
                           std::optional<std::vector<std::uint8_t>> payload) {
  // The header frame and the optional data frame go out in one buffer, and each is counted as a
  // sent frame.
  std::vector<std::uint8_t> bytes = EncodeFrame(channel, EncodeMessageHeader({sequence, flags, functionId}));
  ++framesSent_;
  if (payload) {
    const auto data = EncodeFrame(channel, *payload);
    bytes.insert(bytes.end(), data.begin(), data.end());
    ++framesSent_;
  }
  SendBytes(bytes);
}

void RawClient::Send(std::uint8_t channel, std::uint32_t functionId, std::span<const std::uint8_t> payload) {
  // The word comes from the frames sent before this header. The first request uses SequenceWord(0)
  // and the second uses SequenceWord(2), since each request is two frames. The payload is always
  // passed, so a data frame follows even when empty, as kDataFollows promises.
  SendHeader(channel, functionId, SequenceWord(framesSent_), kDataFollows,
             std::vector<std::uint8_t>(payload.begin(), payload.end()));
}

std::vector<std::uint8_t> RawClient::ReadBytes(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes;
  // The deadline is shared by all iterations, so the whole read, not each poll, is bounded by the
  // timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (bytes.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{socket_.Fd(), POLLIN, 0};
    // Once the deadline has passed, left is clamped to 0, which makes poll return at once and the
    // loop end.
    const int ready = ::poll(&fd, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // Asking only for the bytes still missing keeps any later bytes in the socket for the next
    // read.
    std::vector<std::uint8_t> chunk(count - bytes.size());
    const ssize_t received = ::recv(socket_.Fd(), chunk.data(), chunk.size(), 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + received);
  }
  return bytes;
}

std::optional<Frame> RawClient::ReadFrame(std::chrono::milliseconds timeout) {
  const auto head = ReadBytes(kFrameHeaderSize, timeout);
  if (head.size() < kFrameHeaderSize) return std::nullopt;
  // The length comes from bytes 2 and 3, masked with kMaxPayload. Reading exactly that many bytes
  // keeps the stream aligned on the next frame header.
  const std::size_t length = (std::size_t{head[2]} << 8 | head[3]) & kMaxPayload;
  const auto body = ReadBytes(length, timeout);
  if (body.size() < length) return std::nullopt;
  std::vector<std::uint8_t> whole(head);
  whole.insert(whole.end(), body.begin(), body.end());
  // The assembled bytes go through FrameDecoder, so a frame with a bad marker or length yields
  // nullopt instead of a frame.
  FrameDecoder decoder;
  decoder.Feed(whole);
  Frame frame;
  if (decoder.Next(frame) != FrameDecoder::Result::kFrame) return std::nullopt;
  return frame;
}

Reply RawClient::ReadReply(std::chrono::milliseconds timeout) {
  const auto head = ReadFrame(timeout);
  // A missing frame, or a payload that is not a message header, ends in the throw below.
  const auto header = head ? DecodeMessageHeader(head->payload) : std::nullopt;
  if (!header) throw std::runtime_error("no reply header frame");
  Reply reply{head->channel, *header, {}};
  if (header->flags & kDataFollows) {
    const auto data = ReadFrame(timeout);
    if (!data) throw std::runtime_error("no reply data frame");
    reply.data = data->payload;
  }
  return reply;
}

Reply RawClient::Exchange(std::uint8_t channel, std::uint32_t functionId, std::span<const std::uint8_t> payload) {
  Send(channel, functionId, payload);
  return ReadReply();
}

Items RawClient::Call(std::uint8_t channel, std::uint32_t functionId, const std::string& replyFormat,
                      std::span<const std::uint8_t> payload) {
  const Reply reply = Exchange(channel, functionId, payload);
  Items items;
  std::string error;
  // The format is parsed on each call, so a malformed reply format throws std::invalid_argument. A
  // reply that does not match throws with the decoder's error text.
  if (!Format(replyFormat).Decode(reply.data, items, error)) throw std::runtime_error(error);
  return items;
}

bool RawClient::Silent(std::chrono::milliseconds timeout) {
  pollfd fd{socket_.Fd(), POLLIN, 0};
  // poll returns 0 only on timeout. Readable data, a close or an error all count as not silent.
  return ::poll(&fd, 1, static_cast<int>(timeout.count())) == 0;
}

bool RawClient::ClosedByPeer(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{socket_.Fd(), POLLIN, 0};
    // Polling in 10 ms slices lets the loop check the deadline. Any data that arrives meanwhile is
    // read one byte at a time and discarded.
    if (::poll(&fd, 1, 10) <= 0) continue;
    std::uint8_t byte = 0;
    const ssize_t received = ::recv(socket_.Fd(), &byte, 1, 0);
    // recv returning 0 is an orderly close, and ECONNRESET is an abortive one; both count as
    // closed by the peer.
    if (received == 0 || (received < 0 && errno == ECONNRESET)) return true;
  }
  return false;
}

}  // namespace qarn::test
