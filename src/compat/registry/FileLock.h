#pragma once
// An exclusive advisory lock on a lock file, held for the object's life, so
// that processes sharing a hive take turns at read-modify-write. Taking it
// never waits: the caller decides how long to try again, and with which of
// its own locks released meanwhile. Letting it go raises the lock file's
// FinishCount first, so that waiters see the lock pass on.

#include <filesystem>

#include "util/fd/UniqueFd.h"

namespace qarn::compat {

class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& lockFile);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file could not be opened or locked; errno tells why
  // (EWOULDBLOCK: another holder has it).
  bool IsHeld() const { return fd_.IsOpen(); }

 private:
  util::UniqueFd fd_;
};

}  // namespace qarn::compat
