/*
 * Stores an item either as its own vector of unsigned elements, each masked to the element size,
 * or as an ElementView over bytes held elsewhere. Count, At, EncodeTo and CopyTo pick between the
 * two by whether view_ is set, so the code above them treats both alike. Typed factories turn
 * signed integers, bools, text and doubles into unsigned elements, and the typed accessors turn
 * them back.
 */
#include "emulator/wire/Item.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "emulator/wire/ByteOrder.h"

namespace qarn::emu {
namespace {

bool ValidSize(unsigned size) { return size == 1 || size == 2 || size == 4 || size == 8; }

// A shift by 64 is undefined in C++, hence the separate case for size 8. For example, Mask(2) is
// 0xFFFF.
std::uint64_t Mask(unsigned size) { return size == 8 ? ~0ULL : (1ULL << (8 * size)) - 1; }

// memcpy copies the double's bit pattern into an integer without breaking aliasing rules, so
// BitsToDouble restores the same bits.
std::uint64_t DoubleBits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double BitsToDouble(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <typename T>
std::vector<std::uint64_t> Widen(std::span<const T> values) {
  std::vector<std::uint64_t> elements;
  elements.reserve(values.size());
  for (T value : values) {
    using Unsigned = std::make_unsigned_t<T>;
    // Converting through the unsigned type of the same width keeps only that width. For example,
    // an int16_t -1 becomes 0xFFFF, not a 64-bit value with all bits set.
    elements.push_back(static_cast<Unsigned>(value));
  }
  return elements;
}

}  // namespace

Item::Item(bool array, unsigned size, std::vector<std::uint64_t> elements)
    : array_(array), size_(size), elements_(std::move(elements)) {
  if (!ValidSize(size)) throw std::invalid_argument("item element size must be 1, 2, 4 or 8");
  // From here on, every held element fits its size. For example, Scalar(1, 0x1FF) holds 0xFF.
  for (auto& element : elements_) element &= Mask(size);
}

Item Item::Scalar(unsigned size, std::uint64_t value) { return Item(false, size, {value}); }
Item Item::Array(unsigned size, std::vector<std::uint64_t> elements) { return Item(true, size, std::move(elements)); }

Item Item::View(ElementView elements) {
  // The elements stay empty. The view supplies Count and At, and its element size becomes the
  // item's size.
  Item item(true, elements.Size(), {});
  item.view_ = elements;
  return item;
}

// A value of -1 is stored as 0xFFFFFFFF, and AsInt32 maps it back to -1.
Item Item::Int32(std::int32_t value) { return Scalar(4, static_cast<std::uint32_t>(value)); }
Item Item::Byte(std::uint8_t value) { return Scalar(1, value); }
Item Item::Bool(bool value) { return Byte(value ? 0xFF : 0x00); }
Item Item::Double(double value) { return Scalar(8, DoubleBits(value)); }

Item Item::Text(std::string_view text) {
  // A char may be negative. Masking keeps its byte value, so '\xE9' becomes 0xE9, and the appended
  // 0 makes "ab" three elements.
  std::vector<std::uint64_t> bytes(text.begin(), text.end());
  for (auto& byte : bytes) byte &= 0xFF;
  bytes.push_back(0);
  return Array(1, std::move(bytes));
}

Item Item::Int16s(std::span<const std::int16_t> values) { return Array(2, Widen(values)); }
Item Item::Int32s(std::span<const std::int32_t> values) { return Array(4, Widen(values)); }

Item Item::Doubles(std::span<const double> values) {
  std::vector<std::uint64_t> elements;
  elements.reserve(values.size());
  for (double value : values) elements.push_back(DoubleBits(value));
  return Array(8, std::move(elements));
}

// Goes through uint32_t first so that only the low four bytes count, then the two's complement
// conversion restores the sign.
std::int32_t Item::AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(First())); }
std::uint8_t Item::AsByte() const { return static_cast<std::uint8_t>(First()); }
bool Item::AsBool() const { return First() != 0; }
double Item::AsDouble() const { return BitsToDouble(First()); }

std::string Item::AsText() const {
  std::string text;
  // Stops at the first 0 element, so an embedded NUL cuts the text short. Without any NUL, every
  // element is used.
  for (std::size_t i = 0; i < Count() && At(i) != 0; ++i) text.push_back(static_cast<char>(At(i)));
  return text;
}

std::vector<std::int16_t> Item::AsInt16s() const { return CopyAll<std::int16_t>(); }
std::vector<std::int32_t> Item::AsInt32s() const { return CopyAll<std::int32_t>(); }

std::vector<double> Item::AsDoubles() const {
  std::vector<double> values;
  values.reserve(Count());
  for (std::size_t i = 0; i < Count(); ++i) values.push_back(BitsToDouble(At(i)));
  return values;
}

std::vector<std::uint64_t> Item::Elements() const {
  if (!view_) return elements_;
  std::vector<std::uint64_t> elements(Count());
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = At(i);
  return elements;
}

void Item::EncodeTo(std::span<std::uint8_t> out, bool halvesSwapped) const {
  // A view writes its own bytes. Held elements are written one by one, each at offset i * size_.
  if (view_) return view_->EncodeTo(out, halvesSwapped);
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    WriteBigEndian(out.subspan(i * size_, size_), halvesSwapped ? SwapHalves(elements_[i]) : elements_[i]);
  }
}

bool Item::operator==(const Item& other) const {
  // Comparing through At lets a view and an owned copy of it compare equal.
  if (array_ != other.array_ || size_ != other.size_ || Count() != other.Count()) return false;
  for (std::size_t i = 0; i < Count(); ++i) {
    if (At(i) != other.At(i)) return false;
  }
  return true;
}

}  // namespace qarn::emu
