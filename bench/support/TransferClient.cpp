/*
 * Speaks the card's framed protocol over one TCP connection to port 7117. Each request is a header
 * frame (sequence word, flags, function id) and a data frame, both built in `out_`; replies are
 * parsed out of the `in_` buffer. Exchange sends a request, checks that the reply header carries
 * the inverted function id, and, when a data frame follows, checks that its status word is zero.
 * MinimalCreate and MinimalRetrieve chain these exchanges into a whole waveform transfer, stopping
 * generation around it. A returned span points into `in_` and holds only until the next read.
 */
#include "support/TransferClient.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "fgen/arbitrary/WaveformSamples.h"

namespace qarn::bench {
namespace {

constexpr std::int32_t kChunk = 8000;
constexpr std::uint32_t kQueryGenerating = 0x60063;
constexpr std::uint32_t kAbort = 0x60014;
constexpr std::uint32_t kInitiate = 0x60015;
constexpr std::uint32_t kAllocate = 0x60050;
constexpr std::uint32_t kWriteChunk = 0x60051;
constexpr std::uint32_t kCommit = 0x60052;
constexpr std::uint32_t kLength = 0x6005F;
constexpr std::uint32_t kReadChunk = 0x60060;

// The generation wrap: true when the card was generating and is now stopped.
bool Stop(TransferClient& client) {
  // The payload starts with the zero status word; this reads the byte that follows it.
  const bool generating = client.Call(kQueryGenerating)[4] != 0;
  if (generating) client.Call(kAbort);
  return generating;
}

// A chunk request names the waveform (or allocation), the offset and the count.
Bytes& BeginChunk(TransferClient& client, std::uint32_t functionId, std::int32_t handle, std::int32_t offset,
                  std::int32_t count) {
  Bytes& request = client.Begin(functionId);
  // Handle, offset and count each go as a 4-byte big-endian word; negative values are sent as
  // their two's-complement bits.
  for (const std::int32_t value : {handle, offset, count}) PutBig(request, static_cast<std::uint32_t>(value), 4);
  return request;
}

}  // namespace

TransferClient::TransferClient(Waits waits, const std::string& host, std::uint8_t slot)
    : fd_(ConnectTo(host, 7117, waits)), slot_(slot) {}

TransferClient::~TransferClient() { ::close(fd_); }

Bytes& TransferClient::Begin(std::uint32_t functionId) {
  out_.clear();
  // The header frame's payload is always 8 bytes: sequence word, flags 1 and function id.
  AppendFrameHeader(8);
  PutBig(out_, (framesSent_ & 0xFFFF) ^ kSequenceMask, 2);
  PutBig(out_, 1, 2);
  PutBig(out_, functionId, 4);
  // The data frame's length goes out as 0 here; Exchange patches it once the caller has appended
  // the payload.
  AppendFrameHeader(0);
  functionId_ = functionId;
  return out_;
}

std::span<const std::uint8_t> TransferClient::Exchange() {
  // The first 16 bytes are two 4-byte frame headers plus the 8-byte header payload, and the data
  // length sits at bytes 14 and 15. For example, one int32 argument makes 20 bytes and a length of
  // 4.
  const std::size_t data = out_.size() - 16;
  out_[14] = static_cast<std::uint8_t>(data >> 8);
  out_[15] = static_cast<std::uint8_t>(data);
  if (!WriteAll(fd_, out_.data(), out_.size())) throw std::runtime_error("send failed");
  // Two frames per request, matching the sequence word's count.
  framesSent_ += 2;
  const std::span<const std::uint8_t> header = ReadFrame();
  if (header.size() != 8 || GetBig(header.data() + 4, 4) != ~functionId_) throw std::runtime_error("bad reply");
  // With bit 0 of the flags clear no data frame follows, and an empty span is returned.
  if ((header[3] & 1) == 0) return {};
  const std::span<const std::uint8_t> payload = ReadFrame();
  // Any payload returned therefore begins with a zero status word.
  if (payload.size() < 4 || GetBig(payload.data(), 4) != 0) throw std::runtime_error("card refused");
  return payload;
}

std::span<const std::uint8_t> TransferClient::Call(std::uint32_t functionId, std::optional<std::int32_t> argument) {
  Bytes& request = Begin(functionId);
  if (argument) PutBig(request, static_cast<std::uint32_t>(*argument), 4);
  return Exchange();
}

void TransferClient::AppendFrameHeader(std::size_t length) {
  out_.push_back(0xB6);
  out_.push_back(slot_);
  PutBig(out_, length, 2);
}

void TransferClient::Need(std::size_t count) {
  if (filled_ - position_ >= count) return;
  // Unread bytes move to the front so the socket read has room after them.
  std::memmove(in_.data(), in_.data() + position_, filled_ - position_);
  filled_ -= position_;
  position_ = 0;
  while (filled_ < count) {
    const std::size_t got = ReadSome(fd_, in_.data() + filled_, in_.size() - filled_);
    if (got == 0) throw std::runtime_error("connection lost");
    filled_ += got;
  }
}

std::span<const std::uint8_t> TransferClient::ReadFrame() {
  Need(4);
  // A frame header is a marker byte, the slot and a 2-byte big-endian length; only the length is
  // used here.
  const std::size_t length = GetBig(in_.data() + position_ + 2, 2);
  Need(4 + length);
  const std::span<const std::uint8_t> payload(in_.data() + position_ + 4, length);
  // The span stays valid until the next Need moves the buffer's contents.
  position_ += 4 + length;
  return payload;
}

std::int32_t MinimalCreate(TransferClient& client, std::span<const double> samples) {
  const bool restart = Stop(client);
  const auto count = static_cast<std::int32_t>(samples.size());
  // The allocation id is the reply's second word, after the status.
  const auto allocation = static_cast<std::int32_t>(GetBig(client.Call(kAllocate, count).data() + 4, 4));
  for (std::int32_t offset = 0;; offset += kChunk) {
    const std::int32_t chunk = std::min(kChunk, count - offset);
    Bytes& request = BeginChunk(client, kWriteChunk, allocation, offset, chunk);
    const std::size_t at = request.size();
    // Each sample takes 2 bytes, written straight into the request after the three words.
    request.resize(at + 2 * static_cast<std::size_t>(chunk));
    fgen::PutSamples(samples.data() + offset, chunk, request.data() + at);
    client.Exchange();
    // Chunks run until one is short. For example, 20000 samples go as 8000, 8000, 4000; exactly
    // 16000 go as 8000, 8000 and then an empty chunk.
    if (chunk < kChunk) break;
  }
  // Commit answers with the waveform's handle, which differs from the allocation id.
  const auto handle = static_cast<std::int32_t>(GetBig(client.Call(kCommit, allocation).data() + 4, 4));
  // Generation is restarted only when Stop found the card generating.
  if (restart) client.Call(kInitiate);
  return handle;
}

void MinimalRetrieve(TransferClient& client, std::int32_t handle, std::vector<double>& samples) {
  const bool restart = Stop(client);
  const auto length = static_cast<std::int32_t>(GetBig(client.Call(kLength, handle).data() + 4, 4));
  samples.resize(static_cast<std::size_t>(length));
  std::size_t filled = 0;
  for (std::int32_t offset = 0;; offset += kChunk) {
    const std::int32_t chunk = std::min(kChunk, length - offset);
    BeginChunk(client, kReadChunk, handle, offset, chunk);
    const std::span<const std::uint8_t> reply = client.Exchange();
    const std::uint32_t received = GetBig(reply.data() + 4, 4);
    // A reply is status, sample count, then 2 bytes per sample; its size must agree with the
    // count, and the samples must fit the vector sized from the length.
    if (reply.size() != 8 + 2 * static_cast<std::size_t>(received) || filled + received > samples.size()) {
      throw std::runtime_error("bad chunk");
    }
    fgen::GetSamples(reply.data() + 8, static_cast<std::int32_t>(received), samples.data() + filled);
    filled += received;
    if (chunk < kChunk) break;
  }
  // The vector shrinks to the samples actually received.
  samples.resize(filled);
  if (restart) client.Call(kInitiate);
}

}  // namespace qarn::bench
