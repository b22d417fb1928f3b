#include "compat/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "compat/base/Win32Errors.h"
#include "compat/registry/FileLock.h"
#include "compat/registry/HiveFormat.h"
#include "util/fd/UniqueFd.h"

namespace qarn::compat {
namespace {

bool ReadAll(int fd, std::string& text, std::size_t expected) {
  text.resize(expected + 1);  // one more byte tells a file that grew meanwhile
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

HiveFile::Stamp HiveFile::Stamp::Of(const struct stat& info) {
  return Stamp{true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool HiveFile::Stamp::operator==(const Stamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

HiveFile::HiveFile(std::filesystem::path file) : file_(std::move(file)), text_(FormatHive(content_)) {}

const RegistryKey& HiveFile::Content() {
  Refresh();
  return content_;
}

void HiveFile::Accept(RegistryKey content, const Stamp& stamp) {
  text_ = FormatHive(content);
  content_ = std::move(content);
  stamp_ = stamp;
  fault_ = ERROR_SUCCESS;
}

void HiveFile::Refresh() {
  // Non-blocking, so that a pipe in the hive's place is refused rather than waited on.
  const util::UniqueFd fd(::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!fd.IsOpen() && errno == ENOENT) {
    if (!stamp_ || stamp_->exists) {
      Accept(RegistryKey(), Stamp());
    }
    return;
  }
  if (!fd.IsOpen() || ::fstat(fd.Fd(), &info) != 0) {
    Unreadable(errno);
    return;
  }
  const Stamp stamp = Stamp::Of(info);
  if (!stamp_ || !(*stamp_ == stamp)) {
    Reread(fd.Fd(), info, stamp);
  }
}

void HiveFile::Reread(int fd, const struct stat& info, const Stamp& stamp) {
  // A version that is refused is not read again; a changed file is.
  stamp_ = stamp;
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kMaxHiveFileSize) {
    fault_ = ERROR_BADDB;
    return;
  }
  std::string text;
  if (!ReadAll(fd, text, static_cast<std::size_t>(info.st_size))) {
    Unreadable(errno);
    return;
  }
  std::optional<RegistryKey> parsed = ParseHive(text);
  if (!parsed) {
    fault_ = ERROR_BADDB;
    return;
  }
  Accept(std::move(*parsed), stamp);
}

void HiveFile::Unreadable(int error) {
  fault_ = Win32ErrorFromErrno(error);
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
  const FileLock lock(LockFile());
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
  Stamp written;
  if (const LONG status = Replace(text, written); status != ERROR_SUCCESS) {
    return status;
  }
  Accept(std::move(changed), written);
  return ERROR_SUCCESS;
}

LONG HiveFile::Replace(const std::string& text, Stamp& written) const {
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

LONG HiveFile::WriteTemp(const std::filesystem::path& temp, const std::string& text, Stamp& written) {
  const util::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  struct stat info {};
  if (!fd.IsOpen() || !WriteAll(fd.Fd(), text) || ::fsync(fd.Fd()) != 0 || ::fstat(fd.Fd(), &info) != 0) {
    return Win32ErrorFromErrno(errno);
  }
  // The file's identity survives the rename, so what is remembered is what
  // was written even if the file is replaced again right after.
  written = Stamp::Of(info);
  return ERROR_SUCCESS;
}

std::filesystem::path HiveFile::LockFile() const { return std::filesystem::path(file_).concat(".lock"); }

std::filesystem::path HiveFile::TempFile() const {
  // Only the lock holder writes it, so one name per hive is enough.
  std::string name = ".";
  name += file_.filename().string();
  name += ".tmp";
  return file_.parent_path() / name;
}

}  // namespace qarn::compat
