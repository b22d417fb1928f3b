#pragma once
// The folders the dynamic loader searches for a module named without a
// folder, split where it looks in its cache.
//
// dlinfo(RTLD_DI_SERINFO) gives the loader's own list for a dlopen called
// from a module: the RPATHs it honours, LD_LIBRARY_PATH as the loader read
// it when the process started, the caller's RUNPATH and, last, its default
// folders. The loader looks in its cache (LoaderCache.h) after the RUNPATH
// and before the default folders, but dlinfo marks neither: the default
// folders are known as the list's end that is this platform's default
// folders (kDefaultLibraryFolders) in their order. A caller linked with
// DF_1_NODEFLIB has none in its list; the loader then also takes no cache
// entry that lies in them.

#include <string>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

struct LibraryFolders {
  // RPATHs, LD_LIBRARY_PATH and RUNPATH: searched before the cache.
  std::vector<std::string> beforeCache;
  // The default folders searched after the cache, but those given before
  // it; none when the caller is linked with DF_1_NODEFLIB.
  std::vector<std::string> afterCache;
  // Whether the caller is linked with DF_1_NODEFLIB.
  bool noDefaultFolders = false;
};

// For a dlopen called from the module whose handle is caller (from dlopen),
// with defaultFolders searched as the loader's default ones; each folder at
// its first place only.
QARN_COMPAT_API LibraryFolders SearchedFolders(void* caller, const std::vector<std::string>& defaultFolders);

}  // namespace qarn::compat
