#pragma once
// One element between memory and the wire: 1 byte as is, 2, 4 and 8 bytes
// big-endian. "%84" sends the 8 bytes as two big-endian 32-bit halves, the
// half at the lower address first. Values go through memcpy, so any type of
// the right size (double included) can be the source or the target.

#include <cstdint>
#include <cstring>

namespace qarn::link {

namespace detail {

template <class U>
void PutBig(std::uint8_t* wire, U value) {
  for (int i = sizeof(U) - 1; i >= 0; --i) {
    wire[i] = static_cast<std::uint8_t>(value);
    value = static_cast<U>(value >> 8);
  }
}

template <class U>
U GetBig(const std::uint8_t* wire) {
  U value = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) value = static_cast<U>((value << 8) | wire[i]);
  return value;
}

template <class U>
void PutElement(std::uint8_t* wire, const std::uint8_t* memory) {
  U value;
  std::memcpy(&value, memory, sizeof value);
  PutBig(wire, value);
}

template <class U>
void GetElement(std::uint8_t* memory, const std::uint8_t* wire) {
  const U value = GetBig<U>(wire);
  std::memcpy(memory, &value, sizeof value);
}

}  // namespace detail

inline bool RpcHalvesOf8(std::int32_t size, std::int32_t secondDigit) { return size == 8 && secondDigit == 4; }

// Calls convert.operator()<U>(offset) for each big-endian unit of one element
// of a wire size (1, 2, 4 or 8).
template <class Convert>
void RpcForEachUnit(std::int32_t size, std::int32_t secondDigit, Convert convert) {
  switch (size) {
    case 1: convert.template operator()<std::uint8_t>(0); break;
    case 2: convert.template operator()<std::uint16_t>(0); break;
    case 4: convert.template operator()<std::uint32_t>(0); break;
    default:
      if (RpcHalvesOf8(size, secondDigit)) {
        convert.template operator()<std::uint32_t>(0);
        convert.template operator()<std::uint32_t>(4);
      } else {
        convert.template operator()<std::uint64_t>(0);
      }
  }
}

inline void RpcPutElement(std::uint8_t* wire, const std::uint8_t* memory, std::int32_t size, std::int32_t secondDigit) {
  RpcForEachUnit(size, secondDigit,
                 [&]<class U>(int offset) { detail::PutElement<U>(wire + offset, memory + offset); });
}

inline void RpcGetElement(std::uint8_t* memory, const std::uint8_t* wire, std::int32_t size, std::int32_t secondDigit) {
  RpcForEachUnit(size, secondDigit,
                 [&]<class U>(int offset) { detail::GetElement<U>(memory + offset, wire + offset); });
}

}  // namespace qarn::link
