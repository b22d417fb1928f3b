#include "emulator/wire/Frame.h"

#include <stdexcept>

#include "emulator/wire/ByteOrder.h"
#include "emulator/wire/Protocol.h"

namespace qarn::emu {

std::vector<std::uint8_t> EncodeFrame(std::uint8_t channel, std::span<const std::uint8_t> payload) {
  if (payload.size() > kMaxPayload) throw std::length_error("frame payload above 32767 bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kFrameHeaderSize + payload.size());
  bytes.push_back(kFrameMarker);
  bytes.push_back(channel);
  AppendBigEndian(bytes, payload.size(), 2);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

void FrameDecoder::Feed(std::span<const std::uint8_t> bytes) {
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
  if (pending.size() < kFrameHeaderSize + length) return Result::kIncomplete;
  frame.channel = pending[1];
  const auto body = pending.subspan(kFrameHeaderSize, length);
  frame.payload.assign(body.begin(), body.end());
  position_ += kFrameHeaderSize + length;
  return Result::kFrame;
}

}  // namespace qarn::emu
