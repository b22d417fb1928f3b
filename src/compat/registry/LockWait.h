#pragma once
// How long a registry write waits for a hive whose lock file another writer
// holds: as long as writes to that hive keep finishing, and no longer than
// the stall bound without one (a holder that was stopped, say).
//
// A finished write shows as a new version of the hive file, since every
// change replaces the file with a new one (a new inode), whatever process or
// build of this library made it; nothing is added to the file formats. A
// write that changed nothing leaves no trace, but it holds the lock only for
// a moment, so a waiter that tries every few milliseconds gets in between.

#include <chrono>
#include <filesystem>
#include <optional>

#include "compat/base/Export.h"
#include "compat/registry/FileStamp.h"

namespace qarn::compat {

inline constexpr std::chrono::milliseconds kLockStallBound{10000};

// One call's wait; made afresh for every call. Another hive's file is
// another inode, so a call that meets a different busy hive on its next try
// starts the bound again too.
class LockWait {
 public:
  LockWait() noexcept;

  // Called each time the lock of `hive` was found held elsewhere: true while
  // the write should try again, false once the hive has shown no new
  // version for the whole bound.
  bool KeepWaiting(const std::filesystem::path& hive) noexcept;

  // The pause between two tries.
  static void Pause();

 private:
  std::chrono::steady_clock::duration bound_;
  std::optional<FileStamp> seen_;
  std::chrono::steady_clock::time_point since_;  // when seen_ was first seen
};

namespace debug {

// For tests: the stall bound of this process from the next write on
// (kLockStallBound until set), so that a stalled holder is met quickly.
QARN_COMPAT_API void SetLockStallBound(std::chrono::milliseconds bound) noexcept;

}  // namespace debug
}  // namespace qarn::compat
