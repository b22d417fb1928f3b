#pragma once
// One hive kept in one text file. Readers see the last good content; writers
// replace the whole file atomically under a lock (FileLock), each through a
// temporary file of its own (HiveTemp), so another process never sees half a
// file and two processes never lose each other's changes.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "compat/base/Types.h"
#include "compat/registry/FileStamp.h"
#include "compat/registry/HiveTemp.h"
#include "compat/registry/RegistryKey.h"

namespace qarn::compat {

class FileLock;

// Refused on read and never written, so a runaway caller cannot fill the disk.
inline constexpr std::size_t kMaxHiveFileSize = 64u << 20;

class HiveFile {
 public:
  explicit HiveFile(std::filesystem::path file);

  // The content, reread first when the file changed since the last look. A
  // file that cannot be read or parsed is refused and the last good content
  // stays.
  const RegistryKey& Content();

  // Applies `change` to a copy of the content under the lock and replaces
  // the file when the content changed. When `change` fails, or the file on
  // disk was refused, nothing is written and the failure is returned;
  // ERROR_LOCK_VIOLATION when another writer holds the lock, which is never
  // waited for here, and ERROR_STOPPED_ON_SYMLINK when the lock file is a
  // symbolic link.
  LONG Update(const std::function<LONG(RegistryKey&)>& change);

  // Why the file was refused at the last look (ERROR_BADDB, or why it could
  // not be read); ERROR_SUCCESS when it was read, or is missing.
  LONG Fault() const { return fault_; }

  // Makes the next look reread the file even if it seems unchanged.
  void Forget() { stamp_.reset(); }

  // Where the hive lives; each finished change there makes a new file.
  const std::filesystem::path& File() const { return file_; }
  // The lock file that writers of the hive at `file` take turns at.
  static std::filesystem::path LockFileOf(const std::filesystem::path& file);

 private:
  void Refresh();
  void Reread(int fd, const struct stat& info, const FileStamp& stamp);
  void Unreadable(LONG fault);
  void Accept(RegistryKey content, const FileStamp& stamp);
  void RemoveStrayTemps(const FileLock& lock, pid_t self);
  LONG Replace(const FileLock& lock, const std::string& text, FileStamp& written);
  int ReplaceVia(TempRoute route, int folder, pid_t self, const std::string& text, FileStamp& written) const;
  static bool WriteTemp(int fd, const std::string& text, FileStamp& written);

  std::filesystem::path file_;
  std::string name_;  // the file's name in its folder
  TempRoute route_ = TempRoute::Unnamed;
  pid_t sweptIn_ = 0;  // the process that removed the strays of dead writers
  RegistryKey content_;
  std::string text_;  // content_ formatted, so writes that change nothing are skipped
  std::optional<FileStamp> stamp_;
  LONG fault_ = 0;  // why the file on disk was refused
};

}  // namespace qarn::compat
