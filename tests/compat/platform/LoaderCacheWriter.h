#pragma once
// Loader caches written by the tests themselves, as ldconfig lays them out
// (glibc's new format alone, after the old "ld.so-1.7.0" part, or the old
// part alone) and in ldconfig's order of entries, so that no test runs
// ldconfig: run as root, it rewrites the system's cache and links.

#include <algorithm>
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
// "ELF" in ldconfig -p: no libc or architecture named (ld-linux.so.2).
inline constexpr std::int32_t kElf = 0x0001;

struct CacheEntry {
  CacheEntry(std::string key, std::string value, std::int32_t flags = kX8664, std::uint64_t hwcap = 0)
      : key(std::move(key)), value(std::move(value)), flags(flags), hwcap(hwcap) {}

  std::string key;
  std::string value;
  std::int32_t flags;
  std::uint64_t hwcap;
};

// The hwcap of an entry for the glibc-hwcaps subfolder of that index, its
// library needing the x86 ISA level isaLevel (0: none named).
constexpr std::uint64_t HwcapsEntry(std::uint32_t index, std::uint32_t isaLevel = 0) {
  return (std::uint64_t{1} << 62) | (std::uint64_t{isaLevel} << 32) | index;
}

enum class Layout { kNew, kOldPartFirst, kOldOnly };

struct CacheLayout {
  CacheLayout(std::vector<CacheEntry> entries, std::vector<std::string> hwcaps = {}, Layout layout = Layout::kNew,
              unsigned char byteOrder = 2)
      : entries(std::move(entries)), hwcaps(std::move(hwcaps)), layout(layout), byteOrder(byteOrder) {}

  std::vector<CacheEntry> entries;
  // The glibc-hwcaps subfolder names; an extension holds them when there
  // are any (never in the old layout alone).
  std::vector<std::string> hwcaps;
  Layout layout;
  unsigned char byteOrder;
};

struct WrittenCache {
  std::string bytes;
  std::size_t header = 0;     // where the new header starts
  std::size_t extension = 0;  // where the extension starts; 0 without
  // Just past the last key or value string: a cut before it loses one.
  std::size_t entryStringsEnd = 0;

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

inline bool IsDigitAt(std::string_view text, std::size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// The loader's order of two names, for the tests' own (whose numbers are
// short): numbers by value and above any other byte, the rest as signed
// chars. Negative when a comes first in it.
inline int LoaderNameOrder(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    const bool aDigit = IsDigitAt(a, i);
    if (aDigit != IsDigitAt(b, j)) {
      return aDigit ? 1 : -1;
    }
    if (aDigit) {
      const std::size_t aEnd = std::min(a.find_first_not_of("0123456789", i), a.size());
      const std::size_t bEnd = std::min(b.find_first_not_of("0123456789", j), b.size());
      const unsigned long long x = std::stoull(std::string(a.substr(i, aEnd - i)));
      const unsigned long long y = std::stoull(std::string(b.substr(j, bEnd - j)));
      if (x != y) {
        return x < y ? -1 : 1;
      }
      i = aEnd;
      j = bEnd;
      continue;
    }
    const int x = i < a.size() ? static_cast<signed char>(a[i]) : 0;
    const int y = j < b.size() ? static_cast<signed char>(b[j]) : 0;
    if (x != y) {
      return x < y ? -1 : 1;
    }
    ++i;
    ++j;
  }
  return 0;
}

inline bool IsHwcaps(const CacheEntry& entry) { return entry.hwcap >> 62 == 1; }

}  // namespace cache_writer

// The entries in the order ldconfig writes them: names in descending
// loader order; of one name, higher flags first, then the glibc-hwcaps
// entries by subfolder name, then the rest by descending hwcap bits.
inline std::vector<CacheEntry> InLdconfigOrder(std::vector<CacheEntry> entries,
                                               const std::vector<std::string>& hwcaps) {
  using cache_writer::IsHwcaps;
  auto subfolder = [&](const CacheEntry& entry) {
    const auto index = static_cast<std::uint32_t>(entry.hwcap);
    return index < hwcaps.size() ? hwcaps[index] : std::string();
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const CacheEntry& a, const CacheEntry& b) {
    if (const int order = cache_writer::LoaderNameOrder(a.key, b.key); order != 0) {
      return order > 0;
    }
    if (a.flags != b.flags) {
      return a.flags > b.flags;
    }
    if (IsHwcaps(a) != IsHwcaps(b)) {
      return IsHwcaps(a);
    }
    if (IsHwcaps(a) && subfolder(a) != subfolder(b)) {
      return subfolder(a) < subfolder(b);
    }
    return a.hwcap > b.hwcap;
  });
  return entries;
}

// The strings follow the entries, the extension (with the glibc-hwcaps
// names' offsets at the very end) the strings: every byte of the file is
// one that the reader checks. String offsets count from the new header
// (from the old entries' end in the old part), the extension's from the
// file's start, and so do the names' where the new header starts the file.
inline WrittenCache WriteCache(const CacheLayout& layout) {
  using cache_writer::Append;
  WrittenCache cache;
  std::string& bytes = cache.bytes;
  const bool oldPart = layout.layout != Layout::kNew;
  const bool newPart = layout.layout != Layout::kOldOnly;
  const std::size_t oldEnd = 16 + 12 * layout.entries.size();
  if (oldPart) {
    cache.header = (oldEnd + 7) / 8 * 8;
  }

  std::string strings;
  const std::size_t tableAt = newPart ? 48 + 24 * layout.entries.size() : 0;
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
  const std::size_t entryStrings = strings.size();
  std::vector<std::uint32_t> names;
  for (const std::string& name : newPart ? layout.hwcaps : std::vector<std::string>{}) {
    names.push_back(add(name));
  }

  if (oldPart) {
    bytes.append("ld.so-1.7.0", 11);
    bytes += '\0';
    Append(bytes, static_cast<std::uint32_t>(layout.entries.size()));
    const auto shift = static_cast<std::uint32_t>(newPart ? cache.header - oldEnd : 0);
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
      Append(bytes, layout.entries[i].flags);
      Append(bytes, offsets[i].first + shift);
      Append(bytes, offsets[i].second + shift);
    }
    if (!newPart) {
      bytes += strings;
      cache.header = 0;
      cache.entryStringsEnd = bytes.size();
      return cache;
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
  cache.entryStringsEnd = bytes.size() + entryStrings;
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
