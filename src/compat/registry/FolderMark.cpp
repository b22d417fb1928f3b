#include "compat/registry/FolderMark.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>

namespace qarn::compat {
namespace {

std::atomic<bool> marksKept{true};

// Locks of an open file description, not of the process: closing another
// descriptor of the folder elsewhere in the process keeps them.
int LockByte(int fd, int command, short type, int64_t at, struct flock& lock) noexcept {
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(at);
  lock.l_len = 1;
  int rc = 0;
  do {
    rc = ::fcntl(fd, command, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

FolderMarkResult MarkFolder(int folderFd, std::string_view lockName) noexcept {
  if (!marksKept.load(std::memory_order_relaxed)) {
    return FolderMarkResult::NotKept;
  }
  const int64_t at = FolderMarkOf(lockName);
  struct flock lock {};
  if (LockByte(folderFd, F_OFD_SETLK, F_RDLCK, at, lock) != 0) {
    return FolderMarkResult::NotKept;
  }
  // A write lock would conflict with any mark but the taker's own.
  if (LockByte(folderFd, F_OFD_GETLK, F_WRLCK, at, lock) != 0) {
    LockByte(folderFd, F_OFD_SETLK, F_UNLCK, at, lock);
    return FolderMarkResult::NotKept;
  }
  if (lock.l_type != F_UNLCK) {
    LockByte(folderFd, F_OFD_SETLK, F_UNLCK, at, lock);
    return FolderMarkResult::Taken;
  }
  return FolderMarkResult::Marked;
}

namespace debug {

void SetFolderMarksKept(bool kept) noexcept { marksKept.store(kept, std::memory_order_relaxed); }

}  // namespace debug
}  // namespace qarn::compat
