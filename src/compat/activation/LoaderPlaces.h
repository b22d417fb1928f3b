#pragma once
// Where the dynamic loader looks for a module named without a folder, next
// to the folders dlinfo lists for the caller: its cache and its default
// folders, and the glibc-hwcaps subfolders of this processor that cache
// entries may stand for. Tests give their own places to this process.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

struct LoaderPlaces {
  std::string cache;
  // In the loader's order.
  std::vector<std::string> defaultFolders;
  // The glibc-hwcaps subfolder names this processor can use, best first.
  std::vector<std::string> hwcapsLevels;
};

inline constexpr const char* kLoaderCacheFile = "/etc/ld.so.cache";

#if defined(__x86_64__) && !defined(__ILP32__)
// The loader's default folders here, in its order: dlinfo lists them last.
inline constexpr std::array<std::string_view, 4> kDefaultLibraryFolders{
    "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib", "/usr/lib"};
#else
#error "the loader's default folders of this platform are not known here"
#endif

// The system's: kLoaderCacheFile, kDefaultLibraryFolders and the levels of
// this processor as the loader sees it (its own feature flags, so
// GLIBC_TUNABLES that turn features off count).
QARN_COMPAT_API const LoaderPlaces& SystemLoaderPlaces();

// The places this process searches: the system's unless a test set others.
QARN_COMPAT_API std::shared_ptr<const LoaderPlaces> ProcessLoaderPlaces();

namespace debug {

// For tests: the places this process searches from the next search on.
QARN_COMPAT_API void SetLoaderPlaces(LoaderPlaces places);

}  // namespace debug
}  // namespace qarn::compat
