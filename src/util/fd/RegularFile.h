#pragma once
// Opens a regular file by path without ever waiting on what else may sit at
// that path: a blocking open of a FIFO waits for its other end, and a device
// is no file to read or keep.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "util/fd/UniqueFd.h"

namespace qarn::util {

// open(path, flags, mode) with close-on-exec, done non-blocking and checked
// on the descriptor itself, so nothing swapped in between a look and the
// open can hold it. The descriptor returned blocks again and info holds its
// status. On failure the result is closed and errno tells why: ENXIO for a
// path that is no regular file (info then holds its status), else the
// open's or fstat's own error (a failed open leaves info as it was).
inline UniqueFd OpenRegularFile(const char* path, int flags, mode_t mode, struct stat& info) noexcept {
  UniqueFd fd(::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
  if (!fd.IsOpen()) {
    return fd;  // ENXIO already for a FIFO opened for writing that nobody reads
  }
  int error = 0;
  if (::fstat(fd.Fd(), &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = ENXIO;
  } else if (const int status = ::fcntl(fd.Fd(), F_GETFL);
             status < 0 || ::fcntl(fd.Fd(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    fd.Close();
    errno = error;
  }
  return fd;
}

}  // namespace qarn::util
