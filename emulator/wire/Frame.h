#pragma once
// Frames on the wire: marker 0xB6, channel byte, 15-bit big-endian payload
// length, payload. FrameDecoder cuts a received byte stream into frames.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qarn::emu {

struct Frame {
  std::uint8_t channel = 0;
  std::vector<std::uint8_t> payload;
};

// The kFrameHeaderSize bytes in front of a payload of `payloadSize` bytes.
void WriteFrameHeader(std::span<std::uint8_t> out, std::uint8_t channel, std::size_t payloadSize);

// Throws std::length_error for a payload above kMaxPayload.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t channel, std::span<const std::uint8_t> payload);

class FrameDecoder {
 public:
  enum class Result { kIncomplete, kFrame, kBadMarker, kBadLength };

  void Feed(std::span<const std::uint8_t> bytes);
  // Takes the next whole frame out of the buffered bytes. After kBadMarker or
  // kBadLength the stream has lost its framing and the decoder stays failed.
  Result Next(Frame& frame);
  std::size_t BufferedBytes() const { return buffer_.size() - position_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  Result failure_ = Result::kIncomplete;
};

}  // namespace qarn::emu
