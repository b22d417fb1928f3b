#pragma once
// Loader caches written by the tests themselves, as ldconfig lays them out
// (glibc's new format, alone or after the old "ld.so-1.7.0" part), so that
// no test runs ldconfig: run as root, it rewrites the system's cache and
// links.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qarn::test {

inline constexpr std::int32_t kX8664 = 0x0303;
inline constexpr std::int32_t kI386 = 0x0003;
inline constexpr std::int32_t kX32 = 0x0803;

struct CacheEntry {
  CacheEntry(std::string key, std::string value, std::int32_t flags = kX8664, std::uint64_t hwcap = 0)
      : key(std::move(key)), value(std::move(value)), flags(flags), hwcap(hwcap) {}

  std::string key;
  std::string value;
  std::int32_t flags;
  std::uint64_t hwcap;
};

// The hwcap of an entry for the glibc-hwcaps subfolder of that index.
constexpr std::uint64_t HwcapsEntry(std::uint32_t index) { return (std::uint64_t{1} << 62) | index; }

struct CacheLayout {
  CacheLayout(std::vector<CacheEntry> entries, std::vector<std::string> hwcaps = {}, bool oldPartFirst = false,
              unsigned char byteOrder = 2)
      : entries(std::move(entries)), hwcaps(std::move(hwcaps)), oldPartFirst(oldPartFirst), byteOrder(byteOrder) {}

  std::vector<CacheEntry> entries;
  // The glibc-hwcaps subfolder names; an extension holds them when there
  // are any.
  std::vector<std::string> hwcaps;
  bool oldPartFirst;
  unsigned char byteOrder;
};

struct WrittenCache {
  std::string bytes;
  std::size_t header = 0;     // where the new header starts
  std::size_t extension = 0;  // where the extension starts; 0 without

  std::size_t Entry(std::size_t index) const { return header + 48 + 24 * index; }
  void Put32(std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }
  void Put64(std::size_t at, std::uint64_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }
};

namespace cache_writer {

template <class Number>
void Append(std::string& bytes, Number number) {
  bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

inline void PadTo(std::string& bytes, std::size_t alignment) {
  bytes.resize((bytes.size() + alignment - 1) / alignment * alignment, '\0');
}

}  // namespace cache_writer

// The strings follow the entries, the extension (with the glibc-hwcaps
// names' offsets at the very end) the strings: every byte of the file is
// one that the reader checks.
inline WrittenCache WriteCache(const CacheLayout& layout) {
  using cache_writer::Append;
  WrittenCache cache;
  std::string& bytes = cache.bytes;
  const auto oldEntries = static_cast<std::uint32_t>(layout.entries.size());
  const std::size_t oldEnd = 16 + 12 * layout.entries.size();
  if (layout.oldPartFirst) {
    cache.header = (oldEnd + 7) / 8 * 8;
  }

  // The string table starts after the new entries, offsets count from the
  // new header.
  std::string strings;
  const std::size_t tableAt = 48 + 24 * layout.entries.size();
  auto add = [&](const std::string& text) {
    const auto offset = static_cast<std::uint32_t>(tableAt + strings.size());
    strings += text;
    strings += '\0';
    return offset;
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets;
  for (const CacheEntry& entry : layout.entries) {
    const std::uint32_t key = add(entry.key);
    offsets.emplace_back(key, add(entry.value));
  }
  std::vector<std::uint32_t> names;
  for (const std::string& name : layout.hwcaps) {
    names.push_back(add(name));
  }

  if (layout.oldPartFirst) {
    bytes.append("ld.so-1.7.0", 11);
    bytes += '\0';
    Append(bytes, oldEntries);
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
      // Old offsets count from the old entries' end.
      const auto shift = static_cast<std::uint32_t>(cache.header - oldEnd);
      Append(bytes, layout.entries[i].flags);
      Append(bytes, offsets[i].first + shift);
      Append(bytes, offsets[i].second + shift);
    }
    cache_writer::PadTo(bytes, 8);
  }
  bytes.append("glibc-ld.so.cache1.1", 20);
  Append(bytes, static_cast<std::uint32_t>(layout.entries.size()));
  Append(bytes, static_cast<std::uint32_t>(strings.size()));
  bytes += static_cast<char>(layout.byteOrder);
  bytes.append(3, '\0');
  const std::size_t extensionField = bytes.size();
  Append(bytes, std::uint32_t{0});
  bytes.append(12, '\0');
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    Append(bytes, layout.entries[i].flags);
    Append(bytes, offsets[i].first);
    Append(bytes, offsets[i].second);
    Append(bytes, std::uint32_t{0});
    Append(bytes, layout.entries[i].hwcap);
  }
  bytes += strings;
  if (!names.empty()) {
    cache_writer::PadTo(bytes, 4);
    cache.extension = bytes.size();
    cache.Put32(extensionField, static_cast<std::uint32_t>(cache.extension));
    Append(bytes, std::uint32_t{0xeaa42174});
    Append(bytes, std::uint32_t{1});
    Append(bytes, std::uint32_t{1});  // glibc-hwcaps
    Append(bytes, std::uint32_t{0});
    Append(bytes, static_cast<std::uint32_t>(bytes.size() + 8));
    Append(bytes, static_cast<std::uint32_t>(4 * names.size()));
    for (const std::uint32_t name : names) {
      Append(bytes, name);
    }
  }
  return cache;
}

}  // namespace qarn::test
