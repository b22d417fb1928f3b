#include "compat/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "compat/base/Win32Errors.h"
#include "compat/registry/FileLock.h"
#include "compat/registry/HiveFormat.h"
#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"
#include "util/fd/UniqueFd.h"

namespace qarn::compat {

HiveFile::HiveFile(std::filesystem::path file) : file_(std::move(file)), text_(FormatHive(content_)) {}

const RegistryKey& HiveFile::Content() {
  Refresh();
  return content_;
}

void HiveFile::Accept(RegistryKey content, const FileStamp& stamp) {
  text_ = FormatHive(content);
  content_ = std::move(content);
  stamp_ = stamp;
  fault_ = ERROR_SUCCESS;
}

void HiveFile::Refresh() {
  struct stat info {};
  const util::UniqueFd fd = util::OpenRegularFile(file_.c_str(), O_RDONLY, 0, info);
  if (!fd.IsOpen() && errno == ENOENT) {
    if (!stamp_ || stamp_->exists) {
      Accept(RegistryKey(), FileStamp());
    }
    return;
  }
  if (!fd.IsOpen()) {
    // A pipe or a device in the hive's place is refused, not waited on.
    Unreadable(errno == ENXIO ? ERROR_BADDB : Win32ErrorFromErrno(errno));
    return;
  }
  const FileStamp stamp = FileStamp::Of(info);
  if (!stamp_ || !(*stamp_ == stamp)) {
    Reread(fd.Fd(), info, stamp);
  }
}

void HiveFile::Reread(int fd, const struct stat& info, const FileStamp& stamp) {
  // A version that is refused is not read again; a changed file is.
  stamp_ = stamp;
  if (static_cast<std::size_t>(info.st_size) > kMaxHiveFileSize) {
    fault_ = ERROR_BADDB;
    return;
  }
  std::string text;
  if (!util::ReadAll(fd, text, static_cast<std::size_t>(info.st_size))) {
    Unreadable(Win32ErrorFromErrno(errno));
    return;
  }
  std::optional<RegistryKey> parsed = ParseHive(text);
  if (!parsed) {
    fault_ = ERROR_BADDB;
    return;
  }
  Accept(std::move(*parsed), stamp);
}

void HiveFile::Unreadable(LONG fault) {
  fault_ = fault;
  stamp_.reset();  // tried again on the next look
}

LONG HiveFile::Update(const std::function<LONG(RegistryKey&)>& change) {
  if (!file_.is_absolute()) {
    return ERROR_PATH_NOT_FOUND;
  }
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  if (error) {
    return Win32ErrorFromErrno(error.value());
  }
  const FileLock lock(LockFileOf(file_));
  if (!lock.IsHeld()) {
    return errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : Win32ErrorFromErrno(errno);
  }
  Refresh();
  if (fault_ != ERROR_SUCCESS) {
    return fault_;
  }
  RegistryKey changed = content_;
  if (const LONG status = change(changed); status != ERROR_SUCCESS) {
    return status;
  }
  std::string text = FormatHive(changed);
  if (text == text_) {
    return ERROR_SUCCESS;
  }
  if (text.size() > kMaxHiveFileSize) {
    return ERROR_CANTWRITE;
  }
  FileStamp written;
  if (const LONG status = Replace(text, written); status != ERROR_SUCCESS) {
    return status;
  }
  Accept(std::move(changed), written);
  return ERROR_SUCCESS;
}

LONG HiveFile::Replace(const std::string& text, FileStamp& written) const {
  const std::filesystem::path temp = TempFile();
  LONG status = WriteTemp(temp, text, written);
  if (status == ERROR_SUCCESS && ::rename(temp.c_str(), file_.c_str()) != 0) {
    status = Win32ErrorFromErrno(errno);
  }
  if (status != ERROR_SUCCESS) {
    ::unlink(temp.c_str());
  }
  return status;
}

LONG HiveFile::WriteTemp(const std::filesystem::path& temp, const std::string& text, FileStamp& written) {
  struct stat info {};
  const util::UniqueFd fd = util::OpenRegularFile(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666, info);
  if (!fd.IsOpen() || !util::WriteAll(fd.Fd(), text) || ::fsync(fd.Fd()) != 0 || ::fstat(fd.Fd(), &info) != 0) {
    return Win32ErrorFromErrno(errno);
  }
  // The file's identity survives the rename, so what is remembered is what
  // was written even if the file is replaced again right after.
  written = FileStamp::Of(info);
  return ERROR_SUCCESS;
}

std::filesystem::path HiveFile::LockFileOf(const std::filesystem::path& file) {
  return std::filesystem::path(file).concat(".lock");
}

std::filesystem::path HiveFile::TempFile() const {
  // Only the lock holder writes it, so one name per hive is enough.
  // Appended piece by piece: g++ 12 at -O3 misreads "." + name as an overlapping copy.
  std::string name = ".";
  name += file_.filename().string();
  name += ".tmp";
  return file_.parent_path() / name;
}

}  // namespace qarn::compat
