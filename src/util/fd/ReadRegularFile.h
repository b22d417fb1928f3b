#pragma once
// A whole regular file read by path or from its descriptor, with a bound on
// its size checked before anything is allocated: what reads a store, a
// configuration or a description whole.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A whole file's bytes in memory that nothing filled before the read: the
// read is then the only pass over fresh pages (what a large file kept in
// memory costs is mostly their page faults).
struct FileBytes {
  std::unique_ptr<char[]> data;  // null when the file was not read
  std::size_t size = 0;
  bool tooLarge = false;  // why: larger than the bound

  std::string_view View() const noexcept { return {data.get(), size}; }
};

// The same as ReadOpenedFile, from the file's start, into such memory.
inline FileBytes ReadOpenedBytes(const UniqueFd& fd, const struct stat& info, std::uintmax_t maxBytes) {
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > maxBytes) {
    return {nullptr, 0, true};
  }
  // One byte more tells a file that grew meanwhile.
  auto data = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 1);
  if (ReadAt(fd.Fd(), data.get(), static_cast<std::size_t>(size) + 1, 0) != static_cast<ssize_t>(size)) {
    return {};
  }
  return {std::move(data), static_cast<std::size_t>(size), false};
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
