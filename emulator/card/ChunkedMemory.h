#pragma once
// Card memory that is filled in chunks: allocate room for n entries, write
// chunks at offsets, commit to get a handle, read back, clear. Waveforms
// (16-bit samples) and sequences (waveform handle and loop count) both work
// this way. Allocations and committed items share one handle counter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace qarn::emu {

struct MemoryLimits {
  std::size_t maxItems = 0;  // allocations and committed items together
  std::size_t minEntries = 0;
  std::size_t maxEntries = 0;
  std::size_t quantum = 1;   // an item's length is a multiple of it
  std::size_t capacity = 0;  // entries of every allocation and item together
};

// Why an allocation is refused.
enum class AllocationProblem { kTooSmall, kTooLarge, kNotQuantum, kNoItemLeft, kNoRoom };

template <class Entry>
class ChunkedMemory {
 public:
  // Room for this many items of the largest size when only the two main
  // limits are given.
  static constexpr std::size_t kFullItemsInCapacity = 16;

  explicit ChunkedMemory(const MemoryLimits& limits) : limits_(limits) {}
  ChunkedMemory(std::size_t maxEntries, std::size_t maxItems)
      : ChunkedMemory(MemoryLimits{
            .maxItems = maxItems, .maxEntries = maxEntries, .capacity = maxEntries * kFullItemsInCapacity}) {}

  const MemoryLimits& Limits() const { return limits_; }
  // Applies to later allocations; what is stored stays.
  void SetLimits(const MemoryLimits& limits) { limits_ = limits; }
  std::size_t MaxEntries() const { return limits_.maxEntries; }
  std::size_t MaxItems() const { return limits_.maxItems; }
  // Entries held by allocations and committed items.
  std::size_t Used() const { return used_; }

  // What stands in the way of allocating `count` entries, if anything.
  std::optional<AllocationProblem> CheckAllocation(std::int64_t count) const {
    if (count < 0 || static_cast<std::uint64_t>(count) > limits_.maxEntries) return AllocationProblem::kTooLarge;
    const auto entries = static_cast<std::size_t>(count);
    if (entries < limits_.minEntries) return AllocationProblem::kTooSmall;
    if (limits_.quantum > 1 && entries % limits_.quantum != 0) return AllocationProblem::kNotQuantum;
    if (pending_.size() + committed_.size() >= limits_.maxItems) return AllocationProblem::kNoItemLeft;
    if (entries > limits_.capacity || used_ > limits_.capacity - entries) return AllocationProblem::kNoRoom;
    return std::nullopt;
  }

  // The allocation handle, or 0 when CheckAllocation finds a problem.
  std::int32_t Allocate(std::int64_t count) {
    if (CheckAllocation(count)) return 0;
    const std::int32_t handle = NextHandle();
    pending_.emplace(handle, std::vector<Entry>(static_cast<std::size_t>(count)));
    used_ += static_cast<std::size_t>(count);
    return handle;
  }

  bool IsAllocation(std::int32_t allocation) const { return pending_.contains(allocation); }

  // Where a chunk of `count` entries at `offset` goes, to be filled in place;
  // none for an unknown allocation or a chunk that does not fit.
  std::optional<std::span<Entry>> Chunk(std::int32_t allocation, std::int64_t offset, std::size_t count) {
    const auto found = pending_.find(allocation);
    if (found == pending_.end() || !Fits(found->second, offset, count)) return std::nullopt;
    return std::span<Entry>(found->second).subspan(static_cast<std::size_t>(offset), count);
  }

  // The committed item's handle, or 0 for an unknown allocation.
  std::int32_t Commit(std::int32_t allocation) {
    const auto found = pending_.find(allocation);
    if (found == pending_.end()) return 0;
    const std::int32_t handle = NextHandle();
    committed_.emplace(handle, std::move(found->second));
    pending_.erase(found);
    return handle;
  }

  const std::vector<Entry>* Find(std::int32_t handle) const {
    const auto found = committed_.find(handle);
    return found == committed_.end() ? nullptr : &found->second;
  }

  // `count` entries of a committed item from `offset`; none when the item is
  // unknown or the range does not lie inside it.
  std::optional<std::span<const Entry>> Read(std::int32_t handle, std::int64_t offset, std::int64_t count) const {
    const std::vector<Entry>* item = Find(handle);
    if (item == nullptr || count < 0 || !Fits(*item, offset, static_cast<std::uint64_t>(count))) return std::nullopt;
    return std::span<const Entry>(*item).subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
  }

  bool Clear(std::int32_t handle) {
    const auto found = committed_.find(handle);
    if (found == committed_.end()) return false;
    used_ -= found->second.size();
    committed_.erase(found);
    return true;
  }

  void ClearAll() {
    pending_.clear();
    committed_.clear();
    used_ = 0;
  }

  std::vector<std::int32_t> Handles() const {
    std::vector<std::int32_t> handles;
    for (const auto& [handle, entries] : committed_) handles.push_back(handle);
    return handles;
  }

  // Every committed item, in handle order.
  const std::map<std::int32_t, std::vector<Entry>>& Items() const { return committed_; }

 private:
  static bool Fits(const std::vector<Entry>& item, std::int64_t offset, std::uint64_t count) {
    return offset >= 0 && static_cast<std::uint64_t>(offset) <= item.size() &&
           count <= item.size() - static_cast<std::uint64_t>(offset);
  }

  // Handles count up from 1 and start again after the largest, skipping
  // those still in use.
  std::int32_t NextHandle() {
    while (pending_.contains(nextHandle_) || committed_.contains(nextHandle_)) Advance();
    const std::int32_t handle = nextHandle_;
    Advance();
    return handle;
  }
  void Advance() { nextHandle_ = nextHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : nextHandle_ + 1; }

  MemoryLimits limits_;
  std::size_t used_ = 0;
  std::int32_t nextHandle_ = 1;
  std::map<std::int32_t, std::vector<Entry>> pending_;
  std::map<std::int32_t, std::vector<Entry>> committed_;
};

}  // namespace qarn::emu
