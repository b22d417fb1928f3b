#include "compat/registry/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "compat/registry/FinishCount.h"

namespace qarn::compat {

FileLock::FileLock(const std::filesystem::path& lockFile) {
  // Non-blocking, so that a device named there cannot hold the open (O_RDWR
  // never waits on a FIFO); only a regular file keeps a FinishCount.
  util::UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
  if (!fd.IsOpen()) {
    return;
  }
  int rc = 0;
  do {
    rc = ::flock(fd.Fd(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = std::move(fd);
  }
}

FileLock::~FileLock() {
  if (IsHeld()) {
    const int error = errno;  // callers may still read why a step failed
    FinishCount::Raise(fd_.Fd());
    errno = error;
  }
}

}  // namespace qarn::compat
