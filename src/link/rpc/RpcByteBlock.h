#pragma once
// A block of bytes that only grows: it is sized by the largest frame it has
// had to hold, so the allocation is made once and reused. Grown bytes are
// not zero-filled; they are always written before they are read.
//
// The block is mapped pages of its own rather than heap memory: a frame read
// or written from its start occupies only the pages its bytes need, with no
// allocator header or neighbour sharing the first page.

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace qarn::link {

class RpcByteBlock {
 public:
  RpcByteBlock() = default;
  explicit RpcByteBlock(std::int32_t capacity) { Grow(capacity, 0); }
  RpcByteBlock(const RpcByteBlock&) = delete;
  RpcByteBlock& operator=(const RpcByteBlock&) = delete;
  ~RpcByteBlock() { Unmap(); }

  std::uint8_t* Data() { return bytes_; }
  const std::uint8_t* Data() const { return bytes_; }
  std::int32_t Capacity() const { return capacity_; }

  // Makes room for `capacity` bytes, keeping the first `keep` of them.
  void Grow(std::int32_t capacity, std::int32_t keep) {
    if (capacity <= capacity_) return;
    void* mapped =
        ::mmap(nullptr, static_cast<std::size_t>(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* grown = static_cast<std::uint8_t*>(mapped);
    if (keep > 0) std::memcpy(grown, bytes_, static_cast<std::size_t>(std::min(keep, capacity_)));
    Unmap();
    bytes_ = grown;
    capacity_ = capacity;
  }

 private:
  void Unmap() {
    if (bytes_ != nullptr) ::munmap(bytes_, static_cast<std::size_t>(capacity_));
  }

  std::uint8_t* bytes_ = nullptr;
  std::int32_t capacity_ = 0;
};

}  // namespace qarn::link
