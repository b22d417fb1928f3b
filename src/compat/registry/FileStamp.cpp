#include "compat/registry/FileStamp.h"

namespace qarn::compat {

FileStamp FileStamp::Of(const struct stat& info) noexcept {
  return FileStamp{true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

FileStamp FileStamp::At(const std::filesystem::path& path) noexcept {
  // stat never waits on what sits at the path, a FIFO included.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? Of(info) : FileStamp();
}

bool FileStamp::operator==(const FileStamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

}  // namespace qarn::compat
