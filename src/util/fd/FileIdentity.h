#pragma once
// Telling whether a path still names a file held open, and the name the
// kernel keeps for an open file: for handing a checked file to code that
// only takes a path (the dynamic loader).

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <string>

namespace qarn::util {

// Whether path names the file whose status is info (the same device and inode).
inline bool NamesFile(const char* path, const struct stat& info) noexcept {
  struct stat named {};
  return path != nullptr && ::stat(path, &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino;
}

// The absolute path of the open file, symbolic links resolved; empty when
// /proc is not there or the file has no name left (its link then ends in
// " (deleted)", which names no file or another one: check with NamesFile).
inline std::string PathOfDescriptor(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[PATH_MAX];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target || target[0] != '/') {
    return {};
  }
  return std::string(target, static_cast<std::size_t>(length));
}

}  // namespace qarn::util
