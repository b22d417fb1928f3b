#pragma once
// The loader's search of its cache for a module name, step by step as the
// loader makes it, so that a cache out of ldconfig's order, or with
// entries the loader passes over, gives what the loader would give.
//
// A binary search in the loader's order of names (ldconfig writes the
// entries in descending order), then a walk from the first entry of that
// name over the others: among the glibc-hwcaps entries, which ldconfig
// writes first, the one of the best level this processor has wins; the
// first plain entry ends the walk, and is taken when no glibc-hwcaps entry
// was. In the old layout the first entry of the name is taken.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compat/activation/LoaderCacheLayout.h"

namespace qarn::compat {

#if defined(__x86_64__) && !defined(__ILP32__)
// The flags of the entries this process can load (libc6, x86-64); i386 and
// x32 entries carry others.
inline constexpr std::int32_t kCacheFlags = 0x0303;
#else
#error "the loader cache's entry flags of this platform are not known here"
#endif

// The string offset of the value the loader takes for name (a C string)
// in table, with levels the glibc-hwcaps subfolder names this processor
// can use, best first. Entries with other hwcap bits (the legacy tls and
// platform subfolders) are passed over, though one after a glibc-hwcaps
// entry taken ends the walk, as a plain one does.
std::optional<std::uint32_t> SearchCacheTable(const CacheTable& table, const char* name,
                                              const std::vector<std::string>& levels);

}  // namespace qarn::compat
