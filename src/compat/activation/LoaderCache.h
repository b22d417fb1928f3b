#pragma once
// The dynamic loader's cache (/etc/ld.so.cache, written by ldconfig), read
// as the loader reads it: which file it would open for a module named
// without a folder, after the RUNPATH folders and before its default ones.
//
// The format is glibc's new one: a 48-byte header ("glibc-ld.so.cache1.1",
// the entry count, the string table's length, a byte order mark and the
// offset of an extension), then 24-byte entries (flags, key and value
// string offsets from the header's start, an OS version, hwcap bits); a
// cache of glibc before 2.32 has an "ld.so-1.7.0" part first and this
// header at the next 8-byte boundary after it. The extension's
// glibc-hwcaps section names the subfolders that hwcaps entries stand for.
//
// The whole cache is refused, as if it were missing, when anything in it
// does not hold: its size, the count, the byte order (little or unset),
// a string offset outside the file or whose string has no NUL before its
// end, a path that is not absolute, the extension's place and table, a
// hwcaps entry's index. The checks cost one pass over the entries, however
// the strings are laid out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

#if defined(__x86_64__) && !defined(__ILP32__)
// The flags of the entries this process can load (libc6, x86-64); i386 and
// x32 entries carry others.
inline constexpr std::int32_t kCacheFlags = 0x0303;
#else
#error "the loader cache's entry flags of this platform are not known here"
#endif

// A larger cache is refused: it is read whole, and kept.
inline constexpr std::uintmax_t kMaxLoaderCacheBytes = std::uintmax_t{16} << 20;

// The file the cache's bytes give for name, as the loader chooses it: of
// the entries with that key and kCacheFlags, the one for the best of
// levels (glibc-hwcaps subfolder names, best first) that has one, else the
// first plain entry. Entries with other hwcap bits (the legacy tls and
// platform subfolders) are passed over. None when there is no such entry
// or the cache is refused.
QARN_COMPAT_API std::optional<std::string> CachedModule(std::string_view cache, std::string_view name,
                                                        const std::vector<std::string>& levels);

// The same from the cache file, opened without waiting: none also when it
// is missing, no regular file or larger than kMaxLoaderCacheBytes. The
// file read last is kept, checked, while the file at its path keeps its
// device, inode, size and write time (ldconfig replaces it whole), and read
// again once they change.
QARN_COMPAT_API std::optional<std::string> LookUpLoaderCache(const std::string& file, std::string_view name,
                                                             const std::vector<std::string>& levels);

namespace debug {

// For tests: the times this process has opened a cache file, or tried to.
QARN_COMPAT_API std::uint64_t LoaderCachesOpened() noexcept;

}  // namespace debug
}  // namespace qarn::compat
