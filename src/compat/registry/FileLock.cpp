#include "compat/registry/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "compat/base/Win32Errors.h"
#include "compat/registry/FinishCount.h"
#include "compat/registry/FolderMark.h"
#include "compat/registry/RegistryFault.h"

namespace qarn::compat {
namespace {

bool LockExclusive(int fd) {
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lockFile) : status_(Take(lockFile)) {
  if (status_ != ERROR_SUCCESS) {
    folder_.Close();
    file_.Close();
  }
}

LONG FileLock::Take(const std::filesystem::path& lockFile) {
  NoteRegistryFault();
  // The folder may be reached through links; only the lock file itself is
  // opened below it without following one. Its marks take reading it, so a
  // folder its user may write but not list fails here.
  folder_.Reset(::open(lockFile.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.IsOpen()) {
    const LONG status = Win32ErrorFromErrno(errno);
    NoteRegistryFault(status, RegistryFaultStep::OpeningFolder);
    return status;
  }
  const std::string name = lockFile.filename().string();
  // Non-blocking, so that a device named there cannot hold the open (O_RDWR
  // never waits on a FIFO); only a regular file keeps a FinishCount.
  file_.Reset(
      ::openat(folder_.Fd(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
  if (!file_.IsOpen()) {
    return errno == ELOOP ? ERROR_STOPPED_ON_SYMLINK : Win32ErrorFromErrno(errno);
  }
  if (!LockExclusive(file_.Fd())) {
    return errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : Win32ErrorFromErrno(errno);
  }
  // Where the folder keeps no marks, the lock file alone excludes, as before.
  const FolderMarkResult mark = MarkFolder(folder_.Fd(), name);
  if (mark == FolderMarkResult::Taken) {
    return ERROR_LOCK_VIOLATION;
  }
  marked_ = mark == FolderMarkResult::Marked;
  return ERROR_SUCCESS;
}

FileLock::~FileLock() {
  if (IsHeld()) {
    RaiseFinishCount();
    const int error = errno;  // callers may still read why a step failed
    folder_.Close();
    file_.Close();
    errno = error;
  }
}

void FileLock::RaiseFinishCount() const noexcept {
  const int error = errno;
  FinishCount::Raise(file_.Fd());
  errno = error;
}

}  // namespace qarn::compat
