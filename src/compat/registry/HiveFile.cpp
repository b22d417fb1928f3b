#include "compat/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compat/base/Win32Errors.h"
#include "compat/registry/FileLock.h"
#include "compat/registry/HiveFormat.h"
#include "compat/registry/RegistryFault.h"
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

HiveFile::HiveFile(std::filesystem::path file)
    : file_(std::move(file)), name_(file_.filename().string()), text_(FormatHive(content_)) {}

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
  NoteRegistryFault();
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
    NoteRegistryFault(fault_, RegistryFaultStep::RefusedHive, file_);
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
  if (const LONG status = Replace(lock, text, written); status != ERROR_SUCCESS) {
    return status;
  }
  Accept(std::move(changed), written);
  return ERROR_SUCCESS;
}

void HiveFile::RemoveStrayTemps(const FileLock& lock, pid_t self) {
  // Once per process: what a writer that dies later leaves is another's to
  // remove. Without the folder's mark another writer may be at work here.
  if (sweptIn_ != self && lock.HoldsFolderMark()) {
    RemoveHiveTemps(lock.Folder(), name_);
    sweptIn_ = self;
  }
}

LONG HiveFile::Replace(const FileLock& lock, const std::string& text, FileStamp& written) {
  const pid_t self = ::getpid();
  RemoveStrayTemps(lock, self);
  const int folder = lock.Folder();
  int error = ReplaceVia(route_, folder, self, text, written);
  // Where the unnamed route does not work here, the named one does this
  // write and the hive's later ones.
  if (error != 0 && route_ == TempRoute::Unnamed && HiveTemp::MayLackUnnamed(error)) {
    error = ReplaceVia(TempRoute::Named, folder, self, text, written);
    if (error == 0) {
      route_ = TempRoute::Named;
    }
  }
  return error == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(error);
}

int HiveFile::ReplaceVia(TempRoute route, int folder, pid_t self, const std::string& text, FileStamp& written) const {
  HiveTemp temp(folder, name_, self);
  if (!temp.Create(route) || !WriteTemp(temp.Fd(), text, written) || !temp.ReplaceHive()) {
    return errno;
  }
  return 0;
}

bool HiveFile::WriteTemp(int fd, const std::string& text, FileStamp& written) {
  struct stat info {};
  if (!util::WriteAll(fd, text) || ::fsync(fd) != 0 || ::fstat(fd, &info) != 0) {
    return false;
  }
  // The file's identity survives the link and the rename, so what is
  // remembered is what was written even if the file is replaced again
  // right after.
  written = FileStamp::Of(info);
  return true;
}

std::filesystem::path HiveFile::LockFileOf(const std::filesystem::path& file) {
  return std::filesystem::path(file).concat(".lock");
}

}  // namespace qarn::compat
