#include "compat/registry/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace qarn::compat {

FileLock::FileLock(const std::filesystem::path& lockFile) {
  util::UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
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

}  // namespace qarn::compat
