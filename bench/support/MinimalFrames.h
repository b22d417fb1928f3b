#pragma once
// The protocol's frames as the minimal clients and the test peer write them,
// with their own code: a frame is the marker 0xB6, the channel (slot) byte,
// a 16-bit big-endian length and the payload; a request is a header frame
// (sequence word, frame count, function id) followed by a data frame.

#include <cstdint>
#include <span>
#include <vector>

namespace qarn::bench {

using Bytes = std::vector<std::uint8_t>;

// The sequence-word mask agreed with the firmware (the clients' own copy).
inline constexpr std::uint16_t kSequenceMask = 0x5AC3;

inline void PutBig(Bytes& out, std::uint64_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::uint32_t GetBig(const std::uint8_t* in, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | in[i];
  return value;
}

inline void AppendFrame(Bytes& out, std::uint8_t channel, std::span<const std::uint8_t> payload) {
  out.push_back(0xB6);
  out.push_back(channel);
  PutBig(out, payload.size(), 2);
  out.insert(out.end(), payload.begin(), payload.end());
}

// The header frame's payload of a request or reply, `frameCount` frames into the connection.
inline Bytes HeaderPayload(std::uint32_t frameCount, std::uint32_t functionId) {
  Bytes payload;
  PutBig(payload, (frameCount & 0xFFFF) ^ kSequenceMask, 2);
  PutBig(payload, 1, 2);
  PutBig(payload, functionId, 4);
  return payload;
}

}  // namespace qarn::bench
