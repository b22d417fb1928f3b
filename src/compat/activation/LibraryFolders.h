#pragma once
// The folders the dynamic loader searches for a module named without a
// folder, in its order.
//
// dlinfo(RTLD_DI_SERINFO) gives the loader's own list for a dlopen called
// from a module: the RPATHs it honours, LD_LIBRARY_PATH as the loader read
// it when the process started, the caller's RUNPATH and the loader's
// default folders. The loader looks in its cache (/etc/ld.so.cache) before
// the default folders; the cache lists what ldconfig found in the folders
// that /etc/ld.so.conf names, so those folders stand in for it here, after
// the default ones.

#include <filesystem>
#include <string>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

// The folders searched for a dlopen called from the module whose handle is
// caller (from dlopen), then those of /etc/ld.so.conf; a folder listed
// twice is kept at its first place (here and below).
std::vector<std::string> LibraryFolders(void* caller);

// The folders a loader configuration file names, in order, as ldconfig
// reads it: one a line, '#' starting a comment, and "include PATTERN..."
// reading the files each pattern matches (relative to the file's own
// folder), to a depth of a few files. A file that cannot be read names none.
QARN_COMPAT_API std::vector<std::string> ConfiguredFolders(const std::filesystem::path& file);

}  // namespace qarn::compat
