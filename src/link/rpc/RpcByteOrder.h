#pragma once
// Elements between memory and the wire: 1 byte as is, 2, 4 and 8 bytes
// big-endian. "%84" sends the 8 bytes as two big-endian 32-bit halves, the
// half at the lower address first. Values go through memcpy, so any type of
// the right size (double included) can be the source or the target. Either
// direction is the same byte swap of each unit.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qarn::link {

namespace detail {

inline std::uint16_t ByteSwap(std::uint16_t value) { return __builtin_bswap16(value); }
inline std::uint32_t ByteSwap(std::uint32_t value) { return __builtin_bswap32(value); }
inline std::uint64_t ByteSwap(std::uint64_t value) { return __builtin_bswap64(value); }

// Whole units are loaded and stored: byte stores could alias the pointers
// and would make the compiler reload them for every byte.
template <class U>
void CopyUnits(std::uint8_t* to, const std::uint8_t* from, std::int32_t units) {
  if constexpr (sizeof(U) == 1 || std::endian::native == std::endian::big) {
    // An empty array may come without memory at all.
    if (units > 0) std::memcpy(to, from, static_cast<std::size_t>(units) * sizeof(U));
  } else {
    for (std::int32_t i = 0; i < units; ++i) {
      U value;
      std::memcpy(&value, from + i * sizeof(U), sizeof value);
      value = ByteSwap(value);
      std::memcpy(to + i * sizeof(U), &value, sizeof value);
    }
  }
}

}  // namespace detail

// One unsigned value written big-endian at `to`, or read from `from`.
template <class U>
void RpcPutBigEndian(std::uint8_t* to, U value) {
  for (std::size_t i = 0; i < sizeof(U); ++i) to[i] = static_cast<std::uint8_t>(value >> (8 * (sizeof(U) - 1 - i)));
}
template <class U>
U RpcGetBigEndian(const std::uint8_t* from) {
  U value = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) value = static_cast<U>((value << 8) | from[i]);
  return value;
}

inline bool RpcHalvesOf8(std::int32_t size, std::int32_t secondDigit) { return size == 8 && secondDigit == 4; }

// Copies `count` elements of a wire size (1, 2, 4 or 8) between memory and
// the wire, in either direction.
inline void RpcCopyElements(std::uint8_t* to, const std::uint8_t* from, std::int32_t count, std::int32_t size,
                            std::int32_t secondDigit) {
  switch (size) {
    case 1: detail::CopyUnits<std::uint8_t>(to, from, count); break;
    case 2: detail::CopyUnits<std::uint16_t>(to, from, count); break;
    case 4: detail::CopyUnits<std::uint32_t>(to, from, count); break;
    default:
      if (RpcHalvesOf8(size, secondDigit)) {
        detail::CopyUnits<std::uint32_t>(to, from, 2 * count);
      } else {
        detail::CopyUnits<std::uint64_t>(to, from, count);
      }
  }
}

}  // namespace qarn::link
