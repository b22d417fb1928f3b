/*
 * Turns a format text into a list of item specs once, then uses that list both ways. Decode walks
 * a received payload spec by spec into Items, Complete pads a handler's reply with zero items, and
 * Encode lays Items out after a stretch of headroom bytes. Each array carries a 4-byte big-endian
 * count in front of its elements, and Decode reads that count as signed. The text itself is kept
 * only for error messages.
 */
#include "emulator/wire/Format.h"

#include <stdexcept>

#include "emulator/wire/ByteOrder.h"
#include "emulator/wire/Protocol.h"

namespace qarn::emu {
namespace {

// Called with i on a '%' and leaves i just past the item, on the blank or at the end. For example
// "%a84" gives an array of size 8 with halves swapped and moves i four places. Anything after the
// size digit other than a blank throws, and so does any suffix except a 4 after an 8.
ItemSpec ParseItem(std::string_view text, std::size_t& i) {
  auto fail = [&] { throw std::invalid_argument("bad format: " + std::string(text)); };
  if (text[i] != '%') fail();
  ItemSpec spec;
  if (++i < text.size() && text[i] == 'a') {
    spec.array = true;
    ++i;
  }
  if (i >= text.size()) fail();
  const char digit = text[i++];
  if (digit != '1' && digit != '2' && digit != '4' && digit != '8') fail();
  spec.size = static_cast<unsigned>(digit - '0');
  if (i < text.size() && text[i] != ' ') {
    if (spec.size != 8 || text[i] != '4') fail();
    spec.halvesSwapped = true;
    ++i;
  }
  return spec;
}

// Complete's filler is an array of no elements, so its count on the wire is 0, or a scalar 0 of
// the spec's size.
Item ZeroItem(const ItemSpec& spec) { return spec.array ? Item::Array(spec.size, {}) : Item::Scalar(spec.size, 0); }

}  // namespace

Format::Format(std::string_view text) : text_(text) {
  // Blanks are skipped here, so repeated, leading or trailing blanks are accepted, and an empty
  // text gives no specs.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    specs_.push_back(ParseItem(text, i));
  }
}

bool Format::Decode(std::span<const std::uint8_t> payload, Items& items, std::string& error,
                    ArrayDecoding arrays) const {
  items.clear();
  std::size_t at = 0;
  // Compares against what remains instead of adding to at, so a huge count cannot wrap. A
  // shortfall returns an empty span, which callers tell apart from a zero-byte request by
  // comparing its size.
  auto take = [&](std::uint64_t bytes) {
    if (bytes > payload.size() - at) return std::span<const std::uint8_t>();
    const auto part = payload.subspan(at, static_cast<std::size_t>(bytes));
    at += static_cast<std::size_t>(bytes);
    return part;
  };
  for (const ItemSpec& spec : specs_) {
    std::uint64_t count = 1;
    if (spec.array) {
      const auto countBytes = take(kArrayCountSize);
      if (countBytes.empty()) {
        error = "payload ends before an array count of \"" + text_ + "\"";
        return false;
      }
      // Read as signed, so a count whose first byte is 0x80 or more is refused instead of being
      // taken as more than two billion.
      const auto signedCount = static_cast<std::int32_t>(ReadBigEndian(countBytes));
      if (signedCount < 0) {
        error = "negative array count " + std::to_string(signedCount);
        return false;
      }
      count = static_cast<std::uint64_t>(signedCount);
    }
    // At most 2^31-1 elements of 8 bytes each, so the product fits in 64 bits. For example, a
    // count of 3 for "%a2" asks for 6 bytes.
    const std::uint64_t bytes = count * spec.size;
    const auto body = take(bytes);
    if (body.size() != bytes) {
      error = "payload of " + std::to_string(payload.size()) + " bytes is too short for \"" + text_ + "\"";
      return false;
    }
    const ElementView view = ElementView::Wire(body, spec.size, spec.halvesSwapped);
    if (!spec.array) {
      items.push_back(Item::Scalar(spec.size, view[0]));
    } else if (arrays == ArrayDecoding::kViewed) {
      items.push_back(Item::View(view));
    } else {
      items.push_back(Item::View(view).Owned());
    }
  }
  // Every spec matched but bytes are left over, so the payload is longer than the format allows.
  if (at != payload.size()) {
    error = "payload carries " + std::to_string(payload.size() - at) + " bytes beyond \"" + text_ + "\"";
    return false;
  }
  return true;
}

bool Format::Complete(Items& items) const {
  // Returns before appending anything, so items are unchanged whenever the result is false.
  if (items.size() > specs_.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].IsArray() != specs_[i].array || items[i].Size() != specs_[i].size) return false;
  }
  for (std::size_t i = items.size(); i < specs_.size(); ++i) items.push_back(ZeroItem(specs_[i]));
  return true;
}

EncodedPayload Format::Encode(const Items& items, std::size_t headroom) const {
  if (items.size() != specs_.size()) throw std::logic_error("items do not match \"" + text_ + "\"");
  EncodedPayload out;
  out.headroom = headroom;
  std::size_t size = headroom;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A first pass sizes the buffer once, with the headroom left as zero bytes. For example,
    // headroom 16 and "%4 %a2" with three elements gives 16 + 4 + 4 + 6 = 30 bytes.
    size += (specs_[i].array ? kArrayCountSize : 0) + items[i].Count() * specs_[i].size;
  }
  out.bytes.resize(size);
  std::size_t at = headroom;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemSpec& spec = specs_[i];
    const std::size_t count = items[i].Count();
    if (spec.array) {
      // The offset counts from the start of bytes, with the headroom included.
      out.arrayCountOffsets.push_back(at);
      WriteBigEndian(std::span(out.bytes).subspan(at, kArrayCountSize), count);
      at += kArrayCountSize;
    }
    items[i].EncodeTo(std::span(out.bytes).subspan(at, count * spec.size), spec.halvesSwapped);
    at += count * spec.size;
  }
  return out;
}

}  // namespace qarn::emu
