#pragma once
// A whole regular file read by path or from its descriptor, with a bound on
// its size checked before anything is allocated: what reads a store, a
// configuration or a description whole.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"

namespace qarn::util {

struct FileText {
  std::optional<std::string> text;  // none when the file was not read
  bool tooLarge = false;            // why: larger than the bound
};

// The whole of a file opened by OpenRegularFile, whose status is info, when
// it holds at most maxBytes and reads through. A file that changes size
// while it is read is not taken, so that half a write is never parsed.
inline FileText ReadOpenedFile(const UniqueFd& fd, const struct stat& info, std::uintmax_t maxBytes) {
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > maxBytes) {
    return {std::nullopt, true};
  }
  std::string text;
  if (!ReadAll(fd.Fd(), text, static_cast<std::size_t>(size)) || text.size() != size) {
    return {};
  }
  return {std::move(text), false};
}

// The same by path: a regular file (OpenRegularFile: never waited on).
inline FileText ReadRegularFile(const char* path, std::uintmax_t maxBytes) {
  struct stat info {};
  const UniqueFd fd = OpenRegularFile(path, O_RDONLY, 0, info);
  if (!fd.IsOpen()) {
    return {};
  }
  return ReadOpenedFile(fd, info, maxBytes);
}

}  // namespace qarn::util
