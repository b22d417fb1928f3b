#include "compat/activation/LoaderCacheLayout.h"

#include <string.h>

namespace qarn::compat {
namespace {

constexpr std::string_view kOldMagic = "ld.so-1.7.0";
constexpr std::size_t kOldHeaderSize = 16;  // the magic, padding, the entry count
constexpr std::size_t kHeaderAlignment = 8;

constexpr std::string_view kMagic = "glibc-ld.so.cache1.1";
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kCountAt = 20;
constexpr std::size_t kByteOrderAt = 28;
constexpr std::size_t kExtensionAt = 32;
// The byte order mark's bits, and their value here; a byte of 0 is unset.
constexpr unsigned kByteOrderBits = 3;
constexpr unsigned kLittleEndian = 2;

constexpr std::uint32_t kExtensionMagic = 0xeaa42174;
constexpr std::size_t kExtensionHeaderSize = 8;  // the magic, the section count
constexpr std::size_t kSectionSize = 16;         // tag, flags, offset, size
constexpr std::uint32_t kHwcapsSection = 1;

// The new layout's table with its header at header, when its count and
// byte order hold.
std::optional<CacheTable> NewTable(std::string_view data, std::size_t header) {
  const auto count = CacheNumber<std::uint32_t>(data, header + kCountAt);
  const auto byteOrder = static_cast<unsigned char>(data[header + kByteOrderAt]);
  if (count > (data.size() - header - kHeaderSize) / kCacheEntrySize ||
      (byteOrder != 0 && (byteOrder & kByteOrderBits) != kLittleEndian)) {
    return std::nullopt;
  }
  return CacheTable{data, header + kHeaderSize, kCacheEntrySize, count, header, {}};
}

// The layout the loader reads: the new one alone, else the old part with
// the new one after it, else the old part alone.
std::optional<CacheTable> Layout(std::string_view data) {
  if (data.size() > kHeaderSize && data.starts_with(kMagic)) {
    return NewTable(data, 0);
  }
  if (data.size() <= kOldHeaderSize || !data.starts_with(kOldMagic)) {
    return std::nullopt;
  }
  const auto count = CacheNumber<std::uint32_t>(data, kOldHeaderSize - 4);
  if (count > (data.size() - kOldHeaderSize) / kOldCacheEntrySize) {
    return std::nullopt;
  }
  const std::size_t end = kOldHeaderSize + std::size_t{count} * kOldCacheEntrySize;
  const std::size_t header = (end + kHeaderAlignment - 1) / kHeaderAlignment * kHeaderAlignment;
  if (header <= data.size() && data.size() - header >= kHeaderSize &&
      data.compare(header, kMagic.size(), kMagic) == 0) {
    return NewTable(data, header);
  }
  return CacheTable{data, kOldHeaderSize, kOldCacheEntrySize, count, end, {}};
}

// Every key and value a string that ends in the file, every value an
// absolute path. stringsEnd is just past the file's last NUL: a string
// that starts before it ends by it.
bool EntriesHold(const CacheTable& table, std::size_t stringsEnd) {
  const auto inFile = [&](std::uint32_t offset) { return table.strings + offset < stringsEnd; };
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const std::uint32_t value = table.Value(i);
    if (!inFile(table.KeyOffset(i)) || !inFile(value) || *table.String(value) != '/') {
      return false;
    }
  }
  return true;
}

// The glibc-hwcaps section's name offsets in the extension at offset, as
// the loader finds them: none when it cannot use the extension (misplaced,
// another magic, its table or any section reaching past the end), and none
// when the section, the last of its tag, is misaligned or not whole offsets.
std::string_view HwcapsNames(std::string_view data, std::uint32_t offset) {
  const std::uint64_t size = data.size();
  if (offset == 0 || offset % 4 != 0 || std::uint64_t{offset} + kExtensionHeaderSize > size ||
      CacheNumber<std::uint32_t>(data, offset) != kExtensionMagic) {
    return {};
  }
  const std::uint64_t sections = CacheNumber<std::uint32_t>(data, offset + 4);
  if (std::uint64_t{offset} + kExtensionHeaderSize + sections * kSectionSize > size) {
    return {};
  }
  std::string_view names;
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::size_t section = offset + kExtensionHeaderSize + i * kSectionSize;
    const std::uint64_t at = CacheNumber<std::uint32_t>(data, section + 8);
    const std::uint64_t length = CacheNumber<std::uint32_t>(data, section + 12);
    if (at + length > size) {
      return {};
    }
    if (CacheNumber<std::uint32_t>(data, section) == kHwcapsSection) {
      names = data.substr(at, length);
    }
  }
  if (names.empty() || static_cast<std::size_t>(names.data() - data.data()) % 4 != 0 || names.size() % 4 != 0) {
    return {};
  }
  return names;
}

}  // namespace

std::optional<CacheTable> ReadCacheTable(std::string_view data) {
  std::optional<CacheTable> table = Layout(data);
  if (!table) {
    return std::nullopt;
  }
  std::size_t stringsEnd = 0;
  if (const void* lastNul = ::memrchr(data.data(), 0, data.size()); lastNul != nullptr) {
    stringsEnd = static_cast<std::size_t>(static_cast<const char*>(lastNul) - data.data()) + 1;
  }
  if (!EntriesHold(*table, stringsEnd)) {
    return std::nullopt;
  }
  if (table->HasHwcaps()) {
    table->hwcapsNames = HwcapsNames(data, CacheNumber<std::uint32_t>(data, table->strings + kExtensionAt));
  }
  return table;
}

}  // namespace qarn::compat
