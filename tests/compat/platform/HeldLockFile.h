#pragma once
// Holds a lock file of the registry folder the way a holder in another
// process (of this build or an earlier one) does: flock locks belong to the
// open file, so this process's own writers and registrations are refused
// while it is held, and it shows no progress of its own.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace qarn::test {

class HeldLockFile {
 public:
  explicit HeldLockFile(const std::filesystem::path& lockFile)
      : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      Release();
    }
  }
  HeldLockFile(const HeldLockFile&) = delete;
  HeldLockFile& operator=(const HeldLockFile&) = delete;
  ~HeldLockFile() { Release(); }

  bool IsHeld() const { return fd_ >= 0; }

  void Release() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace qarn::test
