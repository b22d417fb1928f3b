#pragma once
// How a setting's value travels: bool as one byte (0xFF true, 0x00 false;
// any non-zero byte received is true), signed 32-bit as "%4", double as "%8".

#include <cstdint>
#include <type_traits>

namespace qarn::fgen {

inline constexpr std::uint8_t kWireTrue = 0xFF;
inline constexpr std::uint8_t kWireFalse = 0x00;

constexpr std::uint8_t WireByte(bool value) { return value ? kWireTrue : kWireFalse; }

template <class T>
struct WireValue;

template <>
struct WireValue<bool> {
  using Type = std::uint8_t;
  static constexpr const char* kValue = "%1";          // request: the value
  static constexpr const char* kIndexValue = "%4 %1";  // request: index, value
  static constexpr const char* kReply = "%4 %1";       // reply: status, value
  static constexpr Type To(bool value) { return WireByte(value); }
  static constexpr bool From(Type wire) { return wire != 0; }
};

template <>
struct WireValue<std::int32_t> {
  using Type = std::int32_t;
  static constexpr const char* kValue = "%4";
  static constexpr const char* kIndexValue = "%4 %4";
  static constexpr const char* kReply = "%4 %4";
  static constexpr Type To(std::int32_t value) { return value; }
  static constexpr std::int32_t From(Type wire) { return wire; }
};

template <>
struct WireValue<double> {
  using Type = double;
  static constexpr const char* kValue = "%8";
  static constexpr const char* kIndexValue = "%4 %8";
  static constexpr const char* kReply = "%4 %8";
  static constexpr Type To(double value) { return value; }
  static constexpr double From(Type wire) { return wire; }
};

}  // namespace qarn::fgen
