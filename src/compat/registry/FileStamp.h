#pragma once
// What tells one version of a file from another when the file is only ever
// replaced whole: each replace brings a new inode, and with it a size and a
// write time of its own.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>

namespace qarn::compat {

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileStamp Of(const struct stat& info) noexcept;
  // The file at `path` now; one that cannot be looked at counts as missing.
  static FileStamp At(const std::filesystem::path& path) noexcept;
  bool operator==(const FileStamp& other) const;
};

}  // namespace qarn::compat
