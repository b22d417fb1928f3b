#pragma once
// Entries under 32-bit handles that any thread can reach without a lock
// shared with other handles: entries live in blocks that stay until the
// table goes, so a handle always leads to a live entry, and the entry itself
// tells (under its own guard) whether it still serves that handle. Only
// taking and giving back entries takes the table's lock.
//
// A handle holds the entry's index in its low 16 bits and the number of the
// entry's use in its high 16 bits (1..65535, so a handle is never 0). A
// handle given back does not name the entry's later uses until that number
// comes round again; and as an entry given back always waits behind
// kResting others before its next use, that takes millions of new handles.
// So that it can wait even when the table is full, at most kCapacity -
// kResting handles are out at once.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace qarn::compat {

template <class Entry>
class HandleTable {
 public:
  static constexpr unsigned kIndexBits = 16;
  static constexpr std::uint32_t kCapacity = 1u << kIndexBits;
  // Entries given back that rest before the first of them is used again.
  static constexpr std::uint32_t kResting = 64;
  // The most handles out at once.
  static constexpr std::uint32_t kMaxOut = kCapacity - kResting;

  struct Taken {
    std::uint32_t handle;
    Entry& entry;
  };

  HandleTable() = default;
  ~HandleTable() {
    for (auto& block : blocks_) delete block.load(std::memory_order_relaxed);
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // The entry the handle leads to (whether or not it still serves it), or
  // null when none was ever made at its index. Takes no lock.
  Entry* Find(std::uint32_t handle) const noexcept {
    const std::uint32_t index = handle & (kCapacity - 1);
    Block* block = blocks_[index / kBlockSize].load(std::memory_order_acquire);
    return block != nullptr ? &block->entries[index % kBlockSize] : nullptr;
  }

  // A new handle with its entry, which is the caller's to set up; nothing
  // when kMaxOut handles are out. Throws std::bad_alloc.
  std::optional<Taken> Take() {
    const std::lock_guard guard(mutex_);
    // An entry that could not be given back counts as out.
    if (made_ - resting_.size() >= kMaxOut) {
      return std::nullopt;
    }
    std::uint32_t index = 0;
    if (resting_.size() > kResting) {
      index = resting_.front();
      resting_.pop_front();
    } else {
      index = Make();  // fewer than kCapacity made, as fewer than kMaxOut are out
    }
    Block& block = *blocks_[index / kBlockSize].load(std::memory_order_relaxed);
    std::uint16_t& use = block.uses[index % kBlockSize];
    use = use == UINT16_MAX ? 1 : use + 1;
    return Taken{(std::uint32_t{use} << kIndexBits) | index, block.entries[index % kBlockSize]};
  }

  // Gives back the entry of a handle that Take gave, once the entry no
  // longer serves it. Out of memory, the entry stays out of use.
  void GiveBack(std::uint32_t handle) noexcept {
    const std::lock_guard guard(mutex_);
    try {
      resting_.push_back(handle & (kCapacity - 1));
    } catch (...) {
    }
  }

 private:
  static constexpr std::uint32_t kBlockSize = 256;

  struct Block {
    std::array<Entry, kBlockSize> entries{};
    std::array<std::uint16_t, kBlockSize> uses{};
  };

  // The next index never used, with its block made when it is the first.
  std::uint32_t Make() {
    auto& block = blocks_[made_ / kBlockSize];
    if (block.load(std::memory_order_relaxed) == nullptr) {
      block.store(new Block(), std::memory_order_release);
    }
    return made_++;
  }

  std::array<std::atomic<Block*>, kCapacity / kBlockSize> blocks_{};
  std::mutex mutex_;
  std::deque<std::uint32_t> resting_;
  std::uint32_t made_ = 0;
};

}  // namespace qarn::compat
