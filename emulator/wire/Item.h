#pragma once
// One payload item as a handler sees it: a scalar or an array of elements of
// 1, 2, 4 or 8 bytes. Elements are kept as unsigned values; the typed
// accessors convert (two's complement for signed values, IEEE 754 bits for
// doubles, a byte's non-zero value for true).
//
// A view item (Item::View) reads its elements where they lie, in a request's
// payload or in stored entries; it must not outlive them, so it lives no
// longer than the request it belongs to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "emulator/wire/ElementView.h"

namespace qarn::emu {

class Item {
 public:
  static Item Scalar(unsigned size, std::uint64_t value);
  static Item Array(unsigned size, std::vector<std::uint64_t> elements);
  static Item View(ElementView elements);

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
  std::size_t Count() const { return view_ ? view_->Count() : elements_.size(); }
  // The element as an unsigned value of Size() bytes.
  std::uint64_t At(std::size_t i) const { return view_ ? (*view_)[i] : elements_[i]; }
  std::vector<std::uint64_t> Elements() const;
  // The same item holding its elements itself.
  Item Owned() const { return view_ ? Item(array_, size_, Elements()) : *this; }
  // Every element into `out` (Count() of them), converted like the typed
  // accessors below.
  template <class T>
  void CopyTo(std::span<T> out) const {
    if (view_) return view_->CopyTo(out);
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      out[i] = static_cast<T>(static_cast<std::make_unsigned_t<T>>(elements_[i]));
    }
  }
  // Every element big-endian into `out` (Count() * Size() bytes).
  void EncodeTo(std::span<std::uint8_t> out, bool halvesSwapped) const;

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

  // Equal shapes and element values, whether viewed or held.
  bool operator==(const Item& other) const;

 private:
  Item(bool array, unsigned size, std::vector<std::uint64_t> elements);
  std::uint64_t First() const { return Count() == 0 ? 0 : At(0); }
  template <class T>
  std::vector<T> CopyAll() const {
    std::vector<T> values(Count());
    CopyTo(std::span(values));
    return values;
  }

  bool array_ = false;
  unsigned size_ = 4;
  std::vector<std::uint64_t> elements_;
  std::optional<ElementView> view_;
};

using Items = std::vector<Item>;

}  // namespace qarn::emu
