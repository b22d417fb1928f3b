#pragma once
// The part of a registry lock that removing files cannot break: a mark on
// the registry folder itself, a read lock of the open folder on one byte
// of its own for each lock file name. A lock file only excludes those that
// opened the same file: once it is removed, the next writer makes a new one
// and locks that beside the holder of the old. The folder cannot be removed
// while it holds files, and its marks go with the descriptor (closed, or its
// process ended), so a dead holder leaves none behind.
//
// Marks never wait for each other: a taker sets its own, then looks for
// another's at the same byte and gives way when it finds one. Of two takers
// the later look always finds the earlier mark, so they never both go on.

#include <cstdint>
#include <string_view>

#include "compat/base/Export.h"

namespace qarn::compat {

enum class FolderMarkResult {
  Marked,   // the taker's own mark is set and no other was there
  Taken,    // another holder's mark was there; nothing stays set
  NotKept,  // the folder's file system keeps no such marks
};

// Marks the folder open at `folderFd` (read-only) for the lock file named
// `lockName` in it. The mark stays until the descriptor is closed.
FolderMarkResult MarkFolder(int folderFd, std::string_view lockName) noexcept;

// The byte of the folder that the lock file named `name` marks.
constexpr int64_t FolderMarkOf(std::string_view name) noexcept {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

namespace debug {

// For tests: false makes this process's marks NotKept from the next one on,
// as on a file system that keeps none (true until set).
QARN_COMPAT_API void SetFolderMarksKept(bool kept) noexcept;

}  // namespace debug
}  // namespace qarn::compat
