#pragma once
// The dynamic loader's cache (/etc/ld.so.cache, written by ldconfig), read
// as the loader reads it: which file it would open for a module named
// without a folder, after the RUNPATH folders and before its default ones.
// How the file is laid out and checked is in LoaderCacheLayout.h, how the
// loader searches it in LoaderCacheSearch.h.
//
// The whole cache is refused, as if it were missing, where the loader
// would read past its end or take a bad path: a count past the end, a key
// or value whose string does not end in the file, a value that is no
// absolute path; and, as the loader refuses it, when no layout it knows
// fits or its byte order is another. A fault in the extension, or a
// glibc-hwcaps entry whose name cannot be found, makes the loader pass over
// the glibc-hwcaps entries, or that one, and so it does here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

// A larger cache is refused: it is read whole, and kept.
inline constexpr std::uintmax_t kMaxLoaderCacheBytes = std::uintmax_t{16} << 20;

// The file the cache's bytes give for name, as the loader chooses it, with
// levels the glibc-hwcaps subfolder names this processor can use, best
// first (LoaderCacheSearch.h). None when there is no such entry or the
// cache is refused.
QARN_COMPAT_API std::optional<std::string> CachedModule(std::string_view cache, std::string_view name,
                                                        const std::vector<std::string>& levels);

// The same from the cache file, opened without waiting: none also when it
// is missing, no regular file or larger than kMaxLoaderCacheBytes. The
// file read last is kept, checked, while the file at its path keeps its
// device, inode, size and write time (ldconfig replaces it whole), and read
// again once they change.
QARN_COMPAT_API std::optional<std::string> LookUpLoaderCache(const std::string& file, std::string_view name,
                                                             const std::vector<std::string>& levels);

// What a search makes of the cache file now: whether it is used, or why
// not, so that a search that found nothing can say what it left out.
enum class LoaderCacheUse { kUsed, kMissing, kUnreadable, kNoRegularFile, kTooLarge, kRefused };
QARN_COMPAT_API LoaderCacheUse UseOfLoaderCache(const std::string& file);

// Why a search does not use the cache, to follow "the cache ...": "is
// missing", "is larger than 16 MiB", ...; empty when it is used.
QARN_COMPAT_API std::string WhyLoaderCacheUnused(LoaderCacheUse use);

namespace debug {

// For tests: the times this process has opened a cache file, or tried to.
QARN_COMPAT_API std::uint64_t LoaderCachesOpened() noexcept;

}  // namespace debug
}  // namespace qarn::compat
