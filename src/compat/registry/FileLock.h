#pragma once
// An exclusive lock on a lock file in the registry folder, held for the
// object's life, so that writers sharing a hive (or registrations sharing
// the folder) take turns. Taking it never waits: the caller decides how long
// to try again, and with which of its own locks released meanwhile. Letting
// it go raises the lock file's FinishCount first, so that waiters see the
// lock pass on.
//
// Two locks are taken: an advisory lock on the lock file, which builds
// before the folder mark also take, so that mixed builds exclude each
// other; and the folder's mark for that lock file (FolderMark.h), which
// removing the lock file cannot break. The lock file is never followed: one
// that is a symbolic link (to a file, to nothing, to a device) is refused,
// so that no write goes through it and no file is made where it points.

#include <filesystem>

#include "compat/base/Types.h"
#include "compat/base/Win32Errors.h"
#include "util/fd/UniqueFd.h"

namespace qarn::compat {

class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lockFile);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool IsHeld() const { return status_ == ERROR_SUCCESS; }

  // Whether the folder's mark is held too. Where the folder keeps no marks
  // the lock file alone excludes, and only writers that opened the same
  // file: after its removal another writer may be at work beside this one.
  bool HoldsFolderMark() const { return IsHeld() && marked_; }

  // The lock file's folder, open while the lock is held.
  int Folder() const { return folder_.Fd(); }

  // ERROR_SUCCESS while held; else why not: ERROR_LOCK_VIOLATION when
  // another holder has it, ERROR_STOPPED_ON_SYMLINK when the lock file is a
  // symbolic link, or what opening the folder or the lock file met.
  LONG Status() const { return status_; }

  // Raises the FinishCount now, while the lock stays held.
  void RaiseFinishCount() const noexcept;

 private:
  LONG Take(const std::filesystem::path& lockFile);

  // The folder's mark goes before the lock file, so that the next taker of
  // the file finds the mark gone.
  util::UniqueFd file_;
  util::UniqueFd folder_;
  bool marked_ = false;
  LONG status_ = ERROR_SUCCESS;
};

}  // namespace qarn::compat
