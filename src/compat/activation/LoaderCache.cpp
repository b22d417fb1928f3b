#include "compat/activation/LoaderCache.h"

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "compat/registry/FileStamp.h"
#include "util/fd/ReadRegularFile.h"

namespace qarn::compat {
namespace {

constexpr std::string_view kOldMagic = "ld.so-1.7.0";
constexpr std::size_t kOldHeaderSize = 16;  // the magic, padding, the entry count
constexpr std::size_t kOldEntrySize = 12;
constexpr std::size_t kHeaderAlignment = 8;

constexpr std::string_view kMagic = "glibc-ld.so.cache1.1";
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kCountAt = 20;
constexpr std::size_t kByteOrderAt = 28;
constexpr std::size_t kExtensionAt = 32;
constexpr unsigned char kByteOrderUnset = 0;
constexpr unsigned char kLittleEndian = 2;

constexpr std::size_t kEntrySize = 24;
constexpr std::size_t kKeyAt = 4;
constexpr std::size_t kValueAt = 8;
constexpr std::size_t kHwcapAt = 16;
// The high half of an entry's hwcap when its low half indexes the
// glibc-hwcaps subfolder names (bit 62 alone).
constexpr std::uint64_t kHwcapsEntry = std::uint64_t{1} << 30;

constexpr std::uint32_t kExtensionMagic = 0xeaa42174;
constexpr std::size_t kExtensionHeaderSize = 8;  // the magic, the section count
constexpr std::size_t kSectionSize = 16;         // tag, flags, offset, size
constexpr std::uint32_t kHwcapsSection = 1;

std::atomic<std::uint64_t> cachesOpened{0};

// The cache's numbers are little-endian, as this processor's.
template <class Number>
Number At(std::string_view data, std::size_t at) {
  Number number;
  std::memcpy(&number, data.data() + at, sizeof number);
  return number;
}

// A cache whose checks all held. String offsets count from the header;
// the extension's offsets from the file's start, as ldconfig writes them.
struct Cache {
  std::string_view data;
  std::size_t header = 0;
  std::uint32_t count = 0;
  // Just past the file's last NUL (0 without one): a string starting
  // before it ends by it.
  std::size_t stringsEnd = 0;
  std::size_t hwcapsAt = 0;  // the glibc-hwcaps names' offsets, if any
  std::uint32_t hwcapsCount = 0;

  std::size_t Entry(std::uint32_t index) const { return header + kHeaderSize + std::size_t{index} * kEntrySize; }
  // Where a string offset leads, when its string lies in the file.
  std::optional<std::size_t> String(std::uint32_t offset) const {
    const std::size_t at = header + offset;
    return at < stringsEnd ? std::optional(at) : std::nullopt;
  }
  bool StringIs(std::uint32_t offset, std::string_view text) const {
    const std::size_t at = header + offset;
    // The NUL where text ends first: it rules out most keys without a call.
    return at < data.size() && text.size() < data.size() - at && data[at + text.size()] == '\0' &&
           data.compare(at, text.size(), text) == 0;
  }
  std::uint32_t HwcapsName(std::uint32_t index) const {
    return At<std::uint32_t>(data, hwcapsAt + std::size_t{index} * 4);
  }
};

// Where the new header starts: at the start, or after the old part.
std::optional<std::size_t> HeaderPlace(std::string_view data) {
  if (data.starts_with(kMagic)) {
    return 0;
  }
  if (!data.starts_with(kOldMagic) || data.size() < kOldHeaderSize) {
    return std::nullopt;
  }
  const std::uint32_t count = At<std::uint32_t>(data, kOldHeaderSize - 4);
  if (count > (data.size() - kOldHeaderSize) / kOldEntrySize) {
    return std::nullopt;
  }
  const std::size_t end = kOldHeaderSize + std::size_t{count} * kOldEntrySize;
  return (end + kHeaderAlignment - 1) / kHeaderAlignment * kHeaderAlignment;
}

// Finds the glibc-hwcaps names in the extension at offset (0: none).
bool ReadExtension(std::uint32_t offset, Cache& cache) {
  const std::string_view data = cache.data;
  if (offset == 0) {
    return true;
  }
  if (offset % 4 != 0 || offset > data.size() || data.size() - offset < kExtensionHeaderSize ||
      At<std::uint32_t>(data, offset) != kExtensionMagic) {
    return false;
  }
  const std::uint32_t sections = At<std::uint32_t>(data, offset + 4);
  if (sections > (data.size() - offset - kExtensionHeaderSize) / kSectionSize) {
    return false;
  }
  bool found = false;
  for (std::uint32_t i = 0; i < sections; ++i) {
    const std::size_t section = offset + kExtensionHeaderSize + std::size_t{i} * kSectionSize;
    if (At<std::uint32_t>(data, section) != kHwcapsSection) {
      continue;
    }
    const std::uint32_t at = At<std::uint32_t>(data, section + 8);
    const std::uint32_t size = At<std::uint32_t>(data, section + 12);
    if (at % 4 != 0 || size % 4 != 0 || at > data.size() || size > data.size() - at) {
      return false;
    }
    for (std::uint32_t name = 0; name < size / 4; ++name) {
      if (!cache.String(At<std::uint32_t>(data, at + std::size_t{name} * 4))) {
        return false;
      }
    }
    if (!found) {
      found = true;
      cache.hwcapsAt = at;
      cache.hwcapsCount = size / 4;
    }
  }
  return true;
}

bool EntriesHold(const Cache& cache) {
  for (std::uint32_t i = 0; i < cache.count; ++i) {
    const std::size_t entry = cache.Entry(i);
    const std::optional<std::size_t> value = cache.String(At<std::uint32_t>(cache.data, entry + kValueAt));
    if (!cache.String(At<std::uint32_t>(cache.data, entry + kKeyAt)) || !value || cache.data[*value] != '/') {
      return false;
    }
    const std::uint64_t hwcap = At<std::uint64_t>(cache.data, entry + kHwcapAt);
    if (hwcap >> 32 == kHwcapsEntry && (hwcap & 0xffffffffU) >= cache.hwcapsCount) {
      return false;
    }
  }
  return true;
}

std::optional<Cache> Checked(std::string_view data) {
  const std::optional<std::size_t> header = HeaderPlace(data);
  if (!header || *header > data.size() || data.size() - *header < kHeaderSize ||
      data.compare(*header, kMagic.size(), kMagic) != 0) {
    return std::nullopt;
  }
  Cache cache{data, *header};
  cache.count = At<std::uint32_t>(data, *header + kCountAt);
  const auto byteOrder = static_cast<unsigned char>(data[*header + kByteOrderAt]);
  if (cache.count > (data.size() - *header - kHeaderSize) / kEntrySize ||
      (byteOrder != kByteOrderUnset && byteOrder != kLittleEndian)) {
    return std::nullopt;
  }
  if (const void* lastNul = ::memrchr(data.data(), 0, data.size()); lastNul != nullptr) {
    cache.stringsEnd = static_cast<std::size_t>(static_cast<const char*>(lastNul) - data.data()) + 1;
  }
  if (!ReadExtension(At<std::uint32_t>(data, *header + kExtensionAt), cache) || !EntriesHold(cache)) {
    return std::nullopt;
  }
  return cache;
}

// The place of the subfolder the hwcaps name index stands for among
// levels; levels.size() when it is none of them.
std::size_t LevelOf(const Cache& cache, std::uint32_t index, const std::vector<std::string>& levels) {
  std::size_t level = 0;
  while (level < levels.size() && !cache.StringIs(cache.HwcapsName(index), levels[level])) {
    ++level;
  }
  return level;
}

// The entry the loader would choose for name, as a string offset.
std::optional<std::uint32_t> Choose(const Cache& cache, std::string_view name, const std::vector<std::string>& levels) {
  const std::string_view data = cache.data;
  std::optional<std::uint32_t> plain;
  std::optional<std::uint32_t> best;
  std::size_t bestLevel = levels.size();
  for (std::uint32_t i = 0; i < cache.count; ++i) {
    const std::size_t entry = cache.Entry(i);
    if (At<std::int32_t>(data, entry) != kCacheFlags ||
        !cache.StringIs(At<std::uint32_t>(data, entry + kKeyAt), name)) {
      continue;
    }
    const std::uint32_t value = At<std::uint32_t>(data, entry + kValueAt);
    const std::uint64_t hwcap = At<std::uint64_t>(data, entry + kHwcapAt);
    if (hwcap == 0 && !plain) {
      plain = value;
    } else if (hwcap >> 32 == kHwcapsEntry) {
      // ldconfig writes these before the plain entry, in no order of levels.
      const std::size_t level = LevelOf(cache, static_cast<std::uint32_t>(hwcap), levels);
      if (level < bestLevel) {
        bestLevel = level;
        best = value;
      }
    }
  }
  return best ? best : plain;
}

std::optional<std::string> ChosenPath(const std::optional<Cache>& cache, std::string_view name,
                                      const std::vector<std::string>& levels) {
  if (!cache || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> chosen = Choose(*cache, name, levels);
  if (!chosen) {
    return std::nullopt;
  }
  return std::string(cache->data.data() + *cache->String(*chosen));
}

// A cache file as read, with its checks' outcome.
struct ReadCache {
  ReadCache(std::string file, FileStamp stamp, std::string text)
      : file(std::move(file)), stamp(stamp), bytes(std::move(text)), cache(Checked(bytes)) {}
  ReadCache(const ReadCache&) = delete;
  ReadCache& operator=(const ReadCache&) = delete;

  const std::string file;
  const FileStamp stamp;
  const std::string bytes;
  const std::optional<Cache> cache;  // viewing bytes
};

// The cache file last read, kept while the file at its path keeps its
// stamp: ldconfig replaces it whole (a new inode), and the next search
// then reads the new one. (The loader itself reads it once and keeps it.)
class KeptCache {
 public:
  std::shared_ptr<const ReadCache> Get(const std::string& file) {
    const FileStamp now = FileStamp::At(file);
    {
      const std::lock_guard lock(mutex_);
      if (kept_ && now.exists && kept_->file == file && kept_->stamp == now) {
        return kept_;
      }
    }
    cachesOpened.fetch_add(1, std::memory_order_relaxed);
    struct stat info {};
    const util::UniqueFd fd = util::OpenRegularFile(file.c_str(), O_RDONLY, 0, info);
    if (!fd.IsOpen()) {
      return nullptr;
    }
    util::FileText read = util::ReadOpenedFile(fd, info, kMaxLoaderCacheBytes);
    if (!read.text) {
      return nullptr;
    }
    auto fresh = std::make_shared<const ReadCache>(file, FileStamp::Of(info), std::move(*read.text));
    const std::lock_guard lock(mutex_);
    kept_ = fresh;
    return fresh;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const ReadCache> kept_;
};

KeptCache& Kept() {
  static auto* const kept = new KeptCache();
  return *kept;
}

}  // namespace

std::optional<std::string> CachedModule(std::string_view data, std::string_view name,
                                        const std::vector<std::string>& levels) {
  return ChosenPath(Checked(data), name, levels);
}

std::optional<std::string> LookUpLoaderCache(const std::string& file, std::string_view name,
                                             const std::vector<std::string>& levels) {
  const std::shared_ptr<const ReadCache> read = Kept().Get(file);
  return read != nullptr ? ChosenPath(read->cache, name, levels) : std::nullopt;
}

namespace debug {

std::uint64_t LoaderCachesOpened() noexcept { return cachesOpened.load(std::memory_order_relaxed); }

}  // namespace debug
}  // namespace qarn::compat
