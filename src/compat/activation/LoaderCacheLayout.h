#pragma once
// The loader's cache file taken apart as the loader takes it: which table
// of entries it searches, and the glibc-hwcaps subfolder names it finds.
//
// Three layouts are in use. glibc's new one: a 48-byte header
// ("glibc-ld.so.cache1.1", the entry count, the string table's length, a
// byte order mark and an extension's offset), then 24-byte entries (flags,
// key and value string offsets from the header, an OS version, hwcap
// bits). The old one: "ld.so-1.7.0", the count, then 12-byte entries
// (flags, key, value) whose string offsets count from the entries' end.
// And both, the old part first and the new header at the next 8-byte
// boundary after it: the loader then searches the new part, or the old one
// when no new header follows. The extension (its offset and the sections'
// offsets count from the file's start) may hold a glibc-hwcaps section,
// whose name offsets the loader also counts from the file's start.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace qarn::compat {

// The cache's numbers are little-endian, as this processor's.
template <class Number>
Number CacheNumber(std::string_view data, std::size_t at) {
  Number number;
  std::memcpy(&number, data.data() + at, sizeof number);
  return number;
}

// An entry's size in the new layout (with hwcap bits) and in the old one.
inline constexpr std::size_t kCacheEntrySize = 24;
inline constexpr std::size_t kOldCacheEntrySize = 12;

struct CacheTable {
  std::string_view data;  // the whole file
  std::size_t first = 0;  // where the first entry starts
  std::size_t entrySize = 0;
  std::uint32_t count = 0;
  std::size_t strings = 0;  // where the entries' string offsets count from
  // The glibc-hwcaps section's name offsets, when the loader can use the
  // extension and the section; empty otherwise.
  std::string_view hwcapsNames;

  std::size_t Entry(std::uint32_t index) const { return first + std::size_t{index} * entrySize; }
  bool HasHwcaps() const { return entrySize == kCacheEntrySize; }
  std::int32_t Flags(std::uint32_t index) const { return CacheNumber<std::int32_t>(data, Entry(index)); }
  std::uint32_t KeyOffset(std::uint32_t index) const { return CacheNumber<std::uint32_t>(data, Entry(index) + 4); }
  const char* Key(std::uint32_t index) const { return String(KeyOffset(index)); }
  std::uint32_t Value(std::uint32_t index) const { return CacheNumber<std::uint32_t>(data, Entry(index) + 8); }
  std::uint64_t Hwcap(std::uint32_t index) const {
    return HasHwcaps() ? CacheNumber<std::uint64_t>(data, Entry(index) + 16) : 0;
  }
  // A key's or value's string; the checks made sure it ends in the file.
  const char* String(std::uint32_t offset) const { return data.data() + strings + offset; }
};

// The table the loader would search in data, once every check has held;
// none, as if there were no cache, when one fails: no layout it knows, a
// count past the end, another byte order, and (where the loader would read
// past the file or trust a bad path) a key or value not ending in the
// file, or a value that is no absolute path. A fault in the extension
// only leaves the hwcaps names out, as the loader then leaves out every
// glibc-hwcaps entry.
std::optional<CacheTable> ReadCacheTable(std::string_view data);

}  // namespace qarn::compat
