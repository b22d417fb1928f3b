#pragma once
// Card memory that is filled in chunks: allocate room for n entries, write
// chunks at offsets, commit to get a handle, read back, clear. Waveforms
// (16-bit samples) and sequences (waveform handle and loop count) both work
// this way. Allocations and committed items share one handle counter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace qarn::emu {

template <class Entry>
class ChunkedMemory {
 public:
  ChunkedMemory(std::size_t maxEntries, std::size_t maxItems) : maxEntries_(maxEntries), maxItems_(maxItems) {}

  std::size_t MaxEntries() const { return maxEntries_; }
  std::size_t MaxItems() const { return maxItems_; }

  // The allocation handle, or 0 when the count is negative, above the limit,
  // or the memory holds its maximum number of items.
  std::int32_t Allocate(std::int64_t count) {
    if (count < 0 || static_cast<std::uint64_t>(count) > maxEntries_) return 0;
    if (pending_.size() + committed_.size() >= maxItems_) return 0;
    const std::int32_t handle = nextHandle_++;
    pending_.emplace(handle, std::vector<Entry>(static_cast<std::size_t>(count)));
    return handle;
  }

  // False for an unknown allocation or a chunk that does not fit.
  bool Write(std::int32_t allocation, std::int64_t offset, std::span<const Entry> entries) {
    const auto found = pending_.find(allocation);
    if (found == pending_.end() || offset < 0) return false;
    std::vector<Entry>& target = found->second;
    if (static_cast<std::uint64_t>(offset) + entries.size() > target.size()) return false;
    std::copy(entries.begin(), entries.end(), target.begin() + offset);
    return true;
  }

  // The committed item's handle, or 0 for an unknown allocation.
  std::int32_t Commit(std::int32_t allocation) {
    const auto found = pending_.find(allocation);
    if (found == pending_.end()) return 0;
    const std::int32_t handle = nextHandle_++;
    committed_.emplace(handle, std::move(found->second));
    pending_.erase(found);
    return handle;
  }

  const std::vector<Entry>* Find(std::int32_t handle) const {
    const auto found = committed_.find(handle);
    return found == committed_.end() ? nullptr : &found->second;
  }

  bool Clear(std::int32_t handle) { return committed_.erase(handle) == 1; }

  void ClearAll() {
    pending_.clear();
    committed_.clear();
  }

  std::vector<std::int32_t> Handles() const {
    std::vector<std::int32_t> handles;
    for (const auto& [handle, entries] : committed_) handles.push_back(handle);
    return handles;
  }

 private:
  std::size_t maxEntries_;
  std::size_t maxItems_;
  std::int32_t nextHandle_ = 1;
  std::map<std::int32_t, std::vector<Entry>> pending_;
  std::map<std::int32_t, std::vector<Entry>> committed_;
};

}  // namespace qarn::emu
