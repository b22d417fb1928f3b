#pragma once
// Big-endian reads and writes of unsigned integers of 1, 2, 4 or 8 bytes.
#include <cstddef>
#include <cstdint>
#include <span>

namespace qarn::emu {

inline std::uint64_t ReadBigEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::uint8_t byte : bytes) value = (value << 8) | byte;
  return value;
}

// "%84" values travel with their two 32-bit halves swapped.
inline std::uint64_t SwapHalves(std::uint64_t value) { return (value << 32) | (value >> 32); }

inline void WriteBigEndian(std::span<std::uint8_t> out, std::uint64_t value) {
  for (std::size_t i = out.size(); i-- > 0;) {
    out[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace qarn::emu
