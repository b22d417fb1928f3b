/*
 * Builds frames as a 4-byte header (marker, channel, big-endian length) followed by the payload,
 * and cuts a received byte stream back into frames. Feed appends bytes to one buffer, and Next
 * takes whole frames from its front by moving a read position.
 */
#include "emulator/wire/Frame.h"

#include <algorithm>
#include <stdexcept>

#include "emulator/wire/ByteOrder.h"
#include "emulator/wire/Protocol.h"

namespace qarn::emu {

void WriteFrameHeader(std::span<std::uint8_t> out, std::uint8_t channel, std::size_t payloadSize) {
  // Staying at or below kMaxPayload keeps the length's top bit clear, the bit Next treats as
  // reserved.
  if (payloadSize > kMaxPayload) throw std::length_error("frame payload above 32767 bytes");
  out[0] = kFrameMarker;
  out[1] = channel;
  WriteBigEndian(out.subspan(2, 2), payloadSize);
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t channel, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> bytes(kFrameHeaderSize + payload.size());
  WriteFrameHeader(bytes, channel, payload.size());
  std::copy(payload.begin(), payload.end(), bytes.begin() + kFrameHeaderSize);
  return bytes;
}

void FrameDecoder::Feed(std::span<const std::uint8_t> bytes) {
  // The consumed prefix is dropped only once it is at least half the buffer, which bounds the
  // copying. For example, with 10 bytes buffered and 6 read, the 4 unread bytes move to the front.
  if (position_ > 0 && position_ * 2 >= buffer_.size()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

FrameDecoder::Result FrameDecoder::Next(Frame& frame) {
  if (failure_ != Result::kIncomplete) return failure_;
  const std::span<const std::uint8_t> pending(buffer_.data() + position_, BufferedBytes());
  if (pending.size() < kFrameHeaderSize) return Result::kIncomplete;
  if (pending[0] != kFrameMarker) return failure_ = Result::kBadMarker;
  const auto length = static_cast<std::uint16_t>(ReadBigEndian(pending.subspan(2, 2)));
  if (length & kLengthReservedBit) return failure_ = Result::kBadLength;
  // For example, B6 03 00 05 needs nine bytes in all before channel 3 and its five bytes come out.
  // With fewer, nothing is consumed and the call waits for more.
  if (pending.size() < kFrameHeaderSize + length) return Result::kIncomplete;
  frame.channel = pending[1];
  const auto body = pending.subspan(kFrameHeaderSize, length);
  frame.payload.assign(body.begin(), body.end());
  position_ += kFrameHeaderSize + length;
  return Result::kFrame;
}

}  // namespace qarn::emu
