/*
 * Answers which file the loader's cache gives for a bare module name. KeptCache holds the last
 * successfully read cache file behind a mutex and reuses it while the file's stamp matches.
 * Otherwise it opens and reads the file, parses it with ReadCacheTable, and keeps the result in
 * place of the old one. LookUpLoaderCache and UseOfLoaderCache both go through Get, so each call
 * stats the file and may read it again. ChosenPath runs the search and returns the chosen string.
 */
#include "compat/activation/LoaderCache.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include "compat/activation/LoaderCacheLayout.h"
#include "compat/activation/LoaderCacheSearch.h"
#include "compat/registry/FileStamp.h"
#include "util/fd/ReadRegularFile.h"

namespace qarn::compat {
namespace {

// Counts every open attempt, including failed ones.
std::atomic<std::uint64_t> cachesOpened{0};

std::optional<std::string> ChosenPath(const std::optional<CacheTable>& table, std::string_view name,
                                      const std::vector<std::string>& levels) {
  // A name with an embedded NUL would be cut short by c_str, so it matches nothing.
  if (!table || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> chosen = SearchCacheTable(*table, std::string(name).c_str(), levels);
  if (!chosen) {
    return std::nullopt;
  }
  return std::string(table->String(*chosen));
}

// A cache file as a search found it: read, with its table when the checks
// held, or why not.
struct ReadCache {
  // bytes is declared before table, so it is filled first; table then views it. The object is
  // shared only through shared_ptr, never copied.
  ReadCache(std::string file, FileStamp stamp, util::FileBytes read)
      : file(std::move(file)), stamp(stamp), bytes(std::move(read)), table(ReadCacheTable(bytes.View())) {}
  explicit ReadCache(LoaderCacheUse failure) : use(failure) {}
  ReadCache(const ReadCache&) = delete;
  ReadCache& operator=(const ReadCache&) = delete;

  const std::string file;
  const FileStamp stamp;
  const util::FileBytes bytes;
  const std::optional<CacheTable> table;  // viewing bytes
  // Declared after table, so this is computed from it; the failure constructor sets it instead.
  const LoaderCacheUse use = table ? LoaderCacheUse::kUsed : LoaderCacheUse::kRefused;
};

LoaderCacheUse OpenFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return LoaderCacheUse::kMissing;
    case ENXIO: return LoaderCacheUse::kNoRegularFile;
    default: return LoaderCacheUse::kUnreadable;
  }
}

// The cache file last read, kept while the file at its path keeps its
// stamp: ldconfig replaces it whole (a new inode), and the next search
// then reads the new one. (The loader itself reads it once and keeps it.)
class KeptCache {
 public:
  std::shared_ptr<const ReadCache> Get(const std::string& file) {
    // The stamp is taken outside the lock; a missing file (exists false) never matches the kept
    // one.
    const FileStamp now = FileStamp::At(file);
    {
      const std::lock_guard lock(mutex_);
      if (kept_ && now.exists && kept_->file == file && kept_->stamp == now) {
        // Callers hold their own shared_ptr, so replacing kept_ later does not free bytes a search
        // is still reading.
        return kept_;
      }
    }
    cachesOpened.fetch_add(1, std::memory_order_relaxed);
    struct stat info {};
    const util::UniqueFd fd = util::OpenRegularFile(file.c_str(), O_RDONLY, 0, info);
    if (!fd.IsOpen()) {
      // A failure is returned but not kept: kept_ stays as it was, and the next call tries the
      // file again.
      return std::make_shared<const ReadCache>(OpenFailure(errno));
    }
    util::FileBytes read = util::ReadOpenedBytes(fd, info, kMaxLoaderCacheBytes);
    if (!read.data) {
      return std::make_shared<const ReadCache>(read.tooLarge ? LoaderCacheUse::kTooLarge : LoaderCacheUse::kUnreadable);
    }
    // The stamp comes from the opened descriptor's stat, so it describes the bytes actually read
    // even if the file was replaced after the check above.
    auto fresh = std::make_shared<const ReadCache>(file, FileStamp::Of(info), std::move(read));
    const std::lock_guard lock(mutex_);
    kept_ = fresh;
    return fresh;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const ReadCache> kept_;
};

KeptCache& Kept() {
  // Never destroyed, so it stays usable during static destruction.
  static auto* const kept = new KeptCache();
  return *kept;
}

}  // namespace

// Parses the given bytes on every call; nothing is kept.
std::optional<std::string> CachedModule(std::string_view data, std::string_view name,
                                        const std::vector<std::string>& levels) {
  return ChosenPath(ReadCacheTable(data), name, levels);
}

std::optional<std::string> LookUpLoaderCache(const std::string& file, std::string_view name,
                                             const std::vector<std::string>& levels) {
  return ChosenPath(Kept().Get(file)->table, name, levels);
}

LoaderCacheUse UseOfLoaderCache(const std::string& file) { return Kept().Get(file)->use; }

std::string WhyLoaderCacheUnused(LoaderCacheUse use) {
  switch (use) {
    case LoaderCacheUse::kUsed: return {};
    case LoaderCacheUse::kMissing: return "is missing";
    // kMaxLoaderCacheBytes is 16 << 20, so this reads "16 MiB".
    case LoaderCacheUse::kTooLarge: return "is larger than " + std::to_string(kMaxLoaderCacheBytes >> 20) + " MiB";
    case LoaderCacheUse::kRefused: return "fails the checks it is read with";
    case LoaderCacheUse::kNoRegularFile: return "is no regular file";
    case LoaderCacheUse::kUnreadable: return "could not be read";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

namespace debug {

// Relaxed ordering is enough here, since this is only a count.
std::uint64_t LoaderCachesOpened() noexcept { return cachesOpened.load(std::memory_order_relaxed); }

}  // namespace debug
}  // namespace qarn::compat
