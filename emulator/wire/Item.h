#pragma once
// One payload item as a handler sees it: a scalar or an array of elements of
// 1, 2, 4 or 8 bytes. Elements are kept as unsigned values; the typed
// accessors convert (two's complement for signed values, IEEE 754 bits for
// doubles, a byte's non-zero value for true).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qarn::emu {

class Item {
 public:
  static Item Scalar(unsigned size, std::uint64_t value);
  static Item Array(unsigned size, std::vector<std::uint64_t> elements);

  static Item Int32(std::int32_t value);
  static Item Byte(std::uint8_t value);
  static Item Bool(bool value);  // 0xFF or 0x00
  static Item Double(double value);
  // "%a1" text; the terminating NUL travels and is counted.
  static Item Text(std::string_view text);
  static Item Int16s(std::span<const std::int16_t> values);
  static Item Int32s(std::span<const std::int32_t> values);
  static Item Doubles(std::span<const double> values);

  bool IsArray() const { return array_; }
  unsigned Size() const { return size_; }
  const std::vector<std::uint64_t>& Elements() const { return elements_; }

  // Scalar accessors read the first element (0 when there is none).
  std::int32_t AsInt32() const;
  std::uint8_t AsByte() const;
  bool AsBool() const;
  double AsDouble() const;
  // The bytes of a "%a1" item up to its first NUL, or all of them.
  std::string AsText() const;
  std::vector<std::int16_t> AsInt16s() const;
  std::vector<std::int32_t> AsInt32s() const;
  std::vector<double> AsDoubles() const;

  bool operator==(const Item&) const = default;

 private:
  Item(bool array, unsigned size, std::vector<std::uint64_t> elements);
  std::uint64_t First() const { return elements_.empty() ? 0 : elements_.front(); }

  bool array_ = false;
  unsigned size_ = 4;
  std::vector<std::uint64_t> elements_;
};

using Items = std::vector<Item>;

}  // namespace qarn::emu
