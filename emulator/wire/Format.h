#pragma once
// Format strings describe payloads as items separated by blanks: "%1", "%2",
// "%4", "%8" scalars and "%a1" to "%a8" arrays (a 32-bit count, then the
// elements), all big-endian. "%84" (and "%a84") send an 8-byte value as two
// 32-bit halves, the lower half first.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/wire/Item.h"

namespace qarn::emu {

struct ItemSpec {
  bool array = false;
  unsigned size = 4;
  bool halvesSwapped = false;
  bool operator==(const ItemSpec&) const = default;
};

// How Decode hands out arrays: as elements of their own, or as views of the
// payload (Item::View) that live only as long as the payload does.
enum class ArrayDecoding { kOwned, kViewed };

struct EncodedPayload {
  // `headroom` bytes kept free for whoever puts the payload into frames,
  // then the payload.
  std::vector<std::uint8_t> bytes;
  std::size_t headroom = 0;
  // Where each array's count sits in `bytes`, for faults that corrupt it.
  std::vector<std::size_t> arrayCountOffsets;

  std::size_t PayloadSize() const { return bytes.size() - headroom; }
};

class Format {
 public:
  // Our own formats only: a malformed text throws std::invalid_argument.
  explicit Format(std::string_view text);

  const std::string& Text() const { return text_; }
  const std::vector<ItemSpec>& Specs() const { return specs_; }

  // Reads an untrusted payload. Fails (with a reason in `error`) when the
  // payload is shorter or longer than the format, or an array count is
  // negative or larger than what the payload holds.
  bool Decode(std::span<const std::uint8_t> payload, Items& items, std::string& error,
              ArrayDecoding arrays = ArrayDecoding::kOwned) const;

  // Adds zero values for trailing items a handler left out (so that a failing
  // status still travels with a complete reply); false when there are too many
  // items or one has another shape than its spec.
  bool Complete(Items& items) const;

  // `items` must match the specs (see Complete). The elements are written
  // once, straight into the payload after `headroom` zero bytes.
  EncodedPayload Encode(const Items& items, std::size_t headroom = 0) const;

 private:
  std::string text_;
  std::vector<ItemSpec> specs_;
};

}  // namespace qarn::emu
