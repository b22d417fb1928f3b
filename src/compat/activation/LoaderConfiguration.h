#pragma once
// The folders a loader configuration file (/etc/ld.so.conf) names, read as
// ldconfig reads it, at a cost its content cannot raise without bound.
//
// Includes can loop: a file that includes itself six times on one line,
// followed only to a depth, is read millions of times. Here each file is
// read at most once per reading (known by its device and inode), so a loop
// ends where it meets a file read already and the folders come in the order
// of each file's first reading; chains of distinct files end a few files
// deep. One reading also opens, reads and matches include patterns within
// fixed budgets (below), so that patterns fanning out over many files or
// folders cost no more than those allow; past a budget the reading stops
// and keeps the folders read so far. Each search that reaches the
// configuration reads it afresh, as it may have changed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "compat/base/Export.h"

namespace qarn::compat {

inline constexpr const char* kLoaderConfiguration = "/etc/ld.so.conf";

// Files deep that includes are followed (the file itself is depth 0).
inline constexpr int kMaxIncludeDepth = 8;
// Per reading: files opened (a file included again counts, though it is
// not read again), bytes read, and steps of include patterns (a pattern, a
// folder opened, an entry read, a status taken).
inline constexpr std::size_t kMaxConfigurationOpens = 256;
inline constexpr std::uintmax_t kMaxConfigurationFileBytes = std::uintmax_t{1} << 20;
inline constexpr std::uintmax_t kMaxConfigurationBytes = std::uintmax_t{4} << 20;
inline constexpr std::size_t kMaxPatternSteps = std::size_t{1} << 16;

// The folders the file names, in order, each at its first place: one a
// line, '#' starting a comment, and "include PATTERN..." reading the files
// each pattern matches (relative to the file's own folder). A file that
// cannot be read, is no regular file (never waited on) or is larger than
// kMaxConfigurationFileBytes, or than the bytes the reading has left, names
// none.
QARN_COMPAT_API std::vector<std::string> ConfiguredFolders(const std::filesystem::path& file);

namespace debug {

// For tests: the configuration files this process has opened, or tried to.
QARN_COMPAT_API std::uint64_t ConfigurationFilesOpened() noexcept;

}  // namespace debug
}  // namespace qarn::compat
