#pragma once
// Array elements that someone else holds, read in place: big-endian ones in a
// received payload, or native integers in memory (one every `stride` bytes, so
// that one member of an array of structs can be viewed). Bulk transfers decode
// and encode through it in one pass, without a vector of elements between.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "emulator/wire/ByteOrder.h"

namespace qarn::emu {

class ElementView {
 public:
  ElementView() = default;

  // `bytes` holds whole elements of `size` bytes; "%84" ones with their
  // halves swapped when `halvesSwapped`.
  static ElementView Wire(std::span<const std::uint8_t> bytes, unsigned size, bool halvesSwapped) {
    return ElementView(bytes.data(), bytes.size() / size, size, size, true, halvesSwapped);
  }

  template <class T>
  static ElementView Native(std::span<const T> values) {
    return ElementView(reinterpret_cast<const std::uint8_t*>(values.data()), values.size(), sizeof(T), sizeof(T), false,
                       false);
  }

  template <class S, class T>
  static ElementView Member(std::span<const S> structs, const T S::*member) {
    const auto* first = structs.empty() ? nullptr : reinterpret_cast<const std::uint8_t*>(&(structs.front().*member));
    return ElementView(first, structs.size(), sizeof(T), sizeof(S), false, false);
  }

  std::size_t Count() const { return count_; }
  unsigned Size() const { return size_; }

  // The element as an unsigned value of Size() bytes.
  std::uint64_t operator[](std::size_t i) const {
    const std::uint8_t* at = data_ + i * stride_;
    if (!wire_) return ReadNative(at);
    const std::uint64_t value = ReadBigEndian(std::span(at, size_));
    return halvesSwapped_ ? SwapHalves(value) : value;
  }

  // Every element into `out` (Count() of them), converted like the typed
  // accessors of Item do.
  template <class T>
  void CopyTo(std::span<T> out) const {
    static_assert(std::is_integral_v<T>);
    if (wire_ && !halvesSwapped_ && size_ == sizeof(T)) {
      return CopySwapped<sizeof(T)>(data_, reinterpret_cast<std::uint8_t*>(out.data()), count_);
    }
    for (std::size_t i = 0; i < count_; ++i) out[i] = static_cast<T>(Unsigned<sizeof(T)>((*this)[i]));
  }

  // Every element big-endian into `out` (Count() * Size() bytes).
  void EncodeTo(std::span<std::uint8_t> out, bool halvesSwapped) const {
    if (!wire_ && !halvesSwapped) {
      switch (size_) {
        case 1: return WriteNative<1>(out);
        case 2: return WriteNative<2>(out);
        case 4: return WriteNative<4>(out);
        case 8: return WriteNative<8>(out);
        default: break;
      }
    }
    for (std::size_t i = 0; i < count_; ++i) {
      const std::uint64_t value = (*this)[i];
      WriteBigEndian(out.subspan(i * size_, size_), halvesSwapped ? SwapHalves(value) : value);
    }
  }

 private:
  ElementView(const std::uint8_t* data, std::size_t count, unsigned size, std::size_t stride, bool wire,
              bool halvesSwapped)
      : data_(data), count_(count), size_(size), stride_(stride), wire_(wire), halvesSwapped_(halvesSwapped) {}

  template <std::size_t N>
  using UnsignedOf = std::conditional_t<
      N == 1, std::uint8_t,
      std::conditional_t<N == 2, std::uint16_t, std::conditional_t<N == 4, std::uint32_t, std::uint64_t>>>;

  template <std::size_t N>
  static UnsignedOf<N> Unsigned(std::uint64_t value) {
    return static_cast<UnsignedOf<N>>(value);
  }

  // Big-endian and native order differ by a byte swap on little-endian hosts.
  template <std::size_t N>
  static UnsignedOf<N> FromOrToBigEndian(UnsignedOf<N> value) {
    if constexpr (N == 1 || std::endian::native == std::endian::big) {
      return value;
    } else if constexpr (N == 2) {
      return __builtin_bswap16(value);
    } else if constexpr (N == 4) {
      return __builtin_bswap32(value);
    } else {
      return __builtin_bswap64(value);
    }
  }

  // `count` contiguous values of N bytes from big-endian to native order or
  // back; eight bytes at a time, as the compiler does not vectorise this.
  template <std::size_t N>
  static void CopySwapped(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    std::size_t i = 0;
    if constexpr (N > 1 && std::endian::native == std::endian::little) {
      for (; i + 8 / N <= count; i += 8 / N) {
        std::uint64_t word = 0;
        std::memcpy(&word, from + i * N, 8);
        word = SwapWithinLanes<N>(word);
        std::memcpy(to + i * N, &word, 8);
      }
    }
    for (; i < count; ++i) CopyOneSwapped<N>(from + i * N, to + i * N);
  }

  template <std::size_t N>
  static void CopyOneSwapped(const std::uint8_t* from, std::uint8_t* to) {
    const UnsignedOf<N> value = FromOrToBigEndian<N>(static_cast<UnsignedOf<N>>(Load<N>(from)));
    std::memcpy(to, &value, N);
  }

  // The bytes of every N-byte lane of a word reversed.
  template <std::size_t N>
  static std::uint64_t SwapWithinLanes(std::uint64_t word) {
    if constexpr (N == 2) {
      return ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
    } else if constexpr (N == 4) {
      const std::uint64_t reversed = __builtin_bswap64(word);
      return (reversed << 32) | (reversed >> 32);
    } else {
      return __builtin_bswap64(word);
    }
  }

  std::uint64_t ReadNative(const std::uint8_t* at) const {
    switch (size_) {
      case 1: return Load<1>(at);
      case 2: return Load<2>(at);
      case 4: return Load<4>(at);
      default: return Load<8>(at);
    }
  }

  template <std::size_t N>
  static std::uint64_t Load(const std::uint8_t* at) {
    UnsignedOf<N> value;
    std::memcpy(&value, at, N);
    return value;
  }

  template <std::size_t N>
  void WriteNative(std::span<std::uint8_t> out) const {
    if (stride_ == N) return CopySwapped<N>(data_, out.data(), count_);
    for (std::size_t i = 0; i < count_; ++i) CopyOneSwapped<N>(data_ + i * stride_, out.data() + i * N);
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t count_ = 0;
  unsigned size_ = 4;
  std::size_t stride_ = 4;
  bool wire_ = false;
  bool halvesSwapped_ = false;
};

}  // namespace qarn::emu
