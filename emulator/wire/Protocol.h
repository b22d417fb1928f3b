#pragma once
// Constants of the frame protocol as the firmware sees it. The emulator keeps
// its own copies so that a mistake on the driver side is not mirrored here.
#include <cstddef>
#include <cstdint>

namespace qarn::emu {

inline constexpr std::uint16_t kPort = 7117;
inline constexpr std::uint8_t kFrameMarker = 0xB6;
inline constexpr std::size_t kFrameHeaderSize = 4;
inline constexpr std::size_t kMaxPayload = 32767;
// An array travels as a signed 32-bit count, then its elements.
inline constexpr std::size_t kArrayCountSize = 4;
inline constexpr std::uint16_t kLengthReservedBit = 0x8000;

// Payload of a header frame: sequence word, flags, function id.
inline constexpr std::size_t kMessageHeaderSize = 8;
inline constexpr std::uint16_t kDataFollows = 0x0001;

// What goes in front of a reply's data: the header frame and the data
// frame's own header.
inline constexpr std::size_t kReplyHeadroom = 2 * kFrameHeaderSize + kMessageHeaderSize;

// Agreed with the driver; both sides keep their own copy.
inline constexpr std::uint16_t kSequenceMask = 0x5AC3;

// The word a header frame carries when `framesBefore` frames were put on the
// connection (in that direction) before it.
constexpr std::uint16_t SequenceWord(std::uint64_t framesBefore) {
  return static_cast<std::uint16_t>((framesBefore & 0xFFFFu) ^ kSequenceMask);
}

// A reply carries the bitwise NOT of the request's function id.
constexpr std::uint32_t ReplyId(std::uint32_t functionId) { return ~functionId; }

}  // namespace qarn::emu
