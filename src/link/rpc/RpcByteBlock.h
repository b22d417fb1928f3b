#pragma once
// A heap block of bytes that only grows: it is sized by the largest frame it
// has had to hold, so the allocation is made once and reused. Grown bytes
// are not zero-filled; they are always written before they are read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qarn::link {

class RpcByteBlock {
 public:
  RpcByteBlock() = default;
  explicit RpcByteBlock(std::int32_t capacity)
      : bytes_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(capacity))), capacity_(capacity) {}

  std::uint8_t* Data() { return bytes_.get(); }
  const std::uint8_t* Data() const { return bytes_.get(); }
  std::int32_t Capacity() const { return capacity_; }

  // Makes room for `capacity` bytes, keeping the first `keep` of them.
  void Grow(std::int32_t capacity, std::int32_t keep) {
    if (capacity <= capacity_) return;
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity));
    if (keep > 0) std::memcpy(grown.get(), bytes_.get(), static_cast<std::size_t>(std::min(keep, capacity_)));
    bytes_ = std::move(grown);
    capacity_ = capacity;
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::int32_t capacity_ = 0;
};

}  // namespace qarn::link
