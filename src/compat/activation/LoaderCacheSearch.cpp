#include "compat/activation/LoaderCacheSearch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

namespace qarn::compat {
namespace {

// An entry's hwcap marks a glibc-hwcaps entry by bit 62 alone in its high
// half, but for the x86 ISA level its library needs (bits 32-41); its low
// half indexes the glibc-hwcaps names.
constexpr std::uint32_t kHwcapsMark = std::uint32_t{1} << 30;
constexpr std::uint32_t kIsaLevelMask = 0x3ff;

// The ISA levels by their bit in what the loader knows of this processor;
// the baseline (bit 0) it always has.
constexpr std::array<std::string_view, 3> kIsaLevels{"x86-64-v2", "x86-64-v3", "x86-64-v4"};

bool IsHwcapsEntry(std::uint64_t hwcap) {
  return (static_cast<std::uint32_t>(hwcap >> 32) & ~kIsaLevelMask) == kHwcapsMark;
}

// The ISA levels this processor has, as bits, from its glibc-hwcaps levels.
std::uint32_t IsaLevels(const std::vector<std::string>& levels) {
  std::uint32_t bits = 1;
  for (std::size_t i = 0; i < kIsaLevels.size(); ++i) {
    if (std::find(levels.begin(), levels.end(), kIsaLevels[i]) != levels.end()) {
      bits |= std::uint32_t{2} << i;
    }
  }
  return bits;
}

// Whether the processor has the level the entry's library needs. The
// loader shifts by the level as written, which the processor takes
// modulo 32.
bool HasIsaLevel(std::uint64_t hwcap, std::uint32_t isaLevels) {
  const std::uint32_t needed = std::uint32_t{1} << ((static_cast<std::uint32_t>(hwcap >> 32) & kIsaLevelMask) % 32);
  return (needed & isaLevels) == needed;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits as the loader reads it: into an int that wraps.
std::uint32_t ReadNumber(const char*& text) {
  std::uint32_t number = 0;
  while (IsDigit(*text)) {
    number = number * 10 + static_cast<std::uint32_t>(*text++ - '0');
  }
  return number;
}

// The loader's order of names: a run of digits compares as a number and
// above any other byte, other bytes as signed chars. right is read no
// further than its NUL.
int CompareNames(const char* left, const char* right) {
  while (*left != '\0') {
    if (IsDigit(*left)) {
      if (!IsDigit(*right)) {
        return 1;
      }
      const std::uint32_t leftNumber = ReadNumber(left);
      const std::uint32_t rightNumber = ReadNumber(right);
      if (leftNumber != rightNumber) {
        return static_cast<std::int32_t>(leftNumber - rightNumber);
      }
    } else if (IsDigit(*right)) {
      return -1;
    } else if (*left != *right) {
      return static_cast<signed char>(*left) - static_cast<signed char>(*right);
    } else {
      ++left;
      ++right;
    }
  }
  return -static_cast<signed char>(*right);
}

// The glibc-hwcaps name at offset from the file's start, cut after
// longest + 1 bytes (no more decide its order against a level) or at the
// file's end.
std::string_view HwcapsName(std::string_view data, std::uint32_t offset, std::size_t longest) {
  const std::size_t length = std::min(data.size() - offset, longest + 1);
  const void* nul = std::memchr(data.data() + offset, 0, length);
  return data.substr(
      offset, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data.data()) - offset : length);
}

// The loader's priority of each glibc-hwcaps name, by index: the place
// (from 1) of its level among levels, 0 for none. The loader merges the
// names as written with the levels sorted by name, so a name out of
// ldconfig's order can be missed; one whose offset lies past the file
// gets 0 (the loader reads past its end there).
std::vector<std::uint32_t> HwcapsPriorities(const CacheTable& table, const std::vector<std::string>& levels) {
  std::vector<std::pair<std::string_view, std::uint32_t>> byName;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    byName.emplace_back(levels[i], static_cast<std::uint32_t>(i + 1));
    longest = std::max(longest, levels[i].size());
  }
  std::sort(byName.begin(), byName.end());
  std::vector<std::uint32_t> priorities(table.hwcapsNames.size() / 4, 0);
  std::size_t left = 0;
  std::size_t right = 0;
  while (left < priorities.size() && right < byName.size()) {
    const auto offset = CacheNumber<std::uint32_t>(table.hwcapsNames, left * 4);
    if (offset >= table.data.size()) {
      ++left;
      continue;
    }
    const int order = HwcapsName(table.data, offset, longest).compare(byName[right].first);
    if (order == 0) {
      priorities[left++] = byName[right++].second;
    } else if (order < 0) {
      ++left;
    } else {
      ++right;
    }
  }
  return priorities;
}

// The walk over the entries named name around found, the entry the binary
// search hit, no further than last, its bound then.
std::optional<std::uint32_t> Walk(const CacheTable& table, const char* name, std::uint32_t found, std::uint32_t last,
                                  const std::vector<std::string>& levels) {
  std::uint32_t first = found;
  while (first > 0 && CompareNames(name, table.Key(first - 1)) == 0) {
    --first;
  }
  const std::uint32_t isaLevels = IsaLevels(levels);
  std::optional<std::vector<std::uint32_t>> priorities;
  std::optional<std::uint32_t> best;
  std::uint32_t bestPriority = 0;
  for (std::uint32_t i = first; i <= last; ++i) {
    if (i > found && CompareNames(name, table.Key(i)) != 0) {
      break;
    }
    if (table.Flags(i) != kCacheFlags) {
      continue;
    }
    const std::uint64_t hwcap = table.Hwcap(i);
    if (!IsHwcapsEntry(hwcap)) {
      if (best || hwcap == 0) {
        return best ? best : table.Value(i);
      }
      continue;  // a legacy tls or platform entry
    }
    if (!HasIsaLevel(hwcap, isaLevels)) {
      continue;
    }
    if (!priorities) {
      priorities = HwcapsPriorities(table, levels);
    }
    const auto index = static_cast<std::uint32_t>(hwcap);
    const std::uint32_t priority = index < priorities->size() ? (*priorities)[index] : 0;
    if (priority != 0 && (!best || priority < bestPriority)) {
      best = table.Value(i);
      bestPriority = priority;
    }
  }
  return best;
}

}  // namespace

std::optional<std::uint32_t> SearchCacheTable(const CacheTable& table, const char* name,
                                              const std::vector<std::string>& levels) {
  std::int64_t left = 0;
  std::int64_t right = std::int64_t{table.count} - 1;
  while (left <= right) {
    const std::int64_t middle = (left + right) / 2;
    const int order = CompareNames(name, table.Key(static_cast<std::uint32_t>(middle)));
    if (order == 0) {
      return Walk(table, name, static_cast<std::uint32_t>(middle), static_cast<std::uint32_t>(right), levels);
    }
    if (order < 0) {
      left = middle + 1;
    } else {
      right = middle - 1;
    }
  }
  return std::nullopt;
}

}  // namespace qarn::compat
