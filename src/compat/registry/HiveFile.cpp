#include "compat/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "compat/base/Win32Errors.h"
#include "compat/registry/FileLock.h"
#include "compat/registry/HiveFormat.h"
#include "compat/registry/TurnProgress.h"
#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"
#include "util/fd/UniqueFd.h"

namespace qarn::compat {
namespace {

// Shows a registration turn that the calling thread holds that one of its
// hive writes finished (TurnProgress.h), whatever the write did.
class ShowTurnProgress {
 public:
  ShowTurnProgress() = default;
  ~ShowTurnProgress() { TurnProgress::Show(); }
  ShowTurnProgress(const ShowTurnProgress&) = delete;
  ShowTurnProgress& operator=(const ShowTurnProgress&) = delete;
};

}  // namespace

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
    return lock.Status();
  }
  const ShowTurnProgress shown;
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
  RemoveStrayTemps();
  std::filesystem::path temp;
  util::UniqueFd fd = CreateTemp(temp);
  if (!fd.IsOpen()) {
    return Win32ErrorFromErrno(errno);
  }
  LONG status = WriteTemp(fd.Fd(), text, written);
  if (status == ERROR_SUCCESS && ::rename(temp.c_str(), file_.c_str()) != 0) {
    status = Win32ErrorFromErrno(errno);
  }
  if (status != ERROR_SUCCESS) {
    ::unlink(temp.c_str());
  }
  return status;
}

util::UniqueFd HiveFile::CreateTemp(std::filesystem::path& temp) const {
  util::UniqueFd fd;
  for (int attempt = 0; attempt < kTempAttempts && !fd.IsOpen(); ++attempt) {
    temp = TempFile();
    struct stat info {};
    fd = util::OpenRegularFile(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, info);
    if (!fd.IsOpen() && errno != EEXIST) {
      break;
    }
  }
  return fd;
}

LONG HiveFile::WriteTemp(int fd, const std::string& text, FileStamp& written) {
  struct stat info {};
  if (!util::WriteAll(fd, text) || ::fsync(fd) != 0 || ::fstat(fd, &info) != 0) {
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

std::string HiveFile::TempPrefix() const {
  // Appended piece by piece: g++ 12 at -O3 misreads "." + name as an overlapping copy.
  std::string prefix = ".";
  prefix += file_.filename().string();
  prefix += '.';
  return prefix;
}

std::filesystem::path HiveFile::TempFile() const {
  // A name of its own for each write, so that a writer that meets another
  // (one of a build before the folder mark, holding a removed lock file)
  // never truncates or renames what the other writes.
  static std::atomic<unsigned long> next{0};
  std::string name = TempPrefix();
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(next.fetch_add(1, std::memory_order_relaxed));
  name += kTempSuffix;
  return file_.parent_path() / name;
}

bool HiveFile::IsTempName(const std::string& name) const {
  const std::string prefix = TempPrefix();
  const std::string_view suffix = kTempSuffix;
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return false;
  }
  const std::string_view middle(name.data() + prefix.size(), name.size() - prefix.size() - suffix.size());
  return middle.find_first_not_of("0123456789-") == std::string_view::npos;
}

void HiveFile::RemoveStrayTemps() const {
  // Only the lock's holder writes a temporary file of this hive, so any
  // found while the lock is held was left by a writer that died. The look
  // is bounded, so a crowded folder costs each write little.
  std::error_code error;
  std::filesystem::directory_iterator entries(file_.parent_path(), error);
  for (std::size_t looked = 0; !error && entries != std::filesystem::directory_iterator() && looked < kMaxEntriesLooked;
       entries.increment(error), ++looked) {
    if (IsTempName(entries->path().filename().string())) {
      ::unlink(entries->path().c_str());
    }
  }
}

}  // namespace qarn::compat
