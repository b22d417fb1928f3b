#pragma once
// Holds a lock file of the registry folder the way a holder in another
// process (of this build or an earlier one) does: flock locks belong to the
// open file, so this process's own writers and registrations are refused
// while it is held, and it shows no progress unless told to.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

  // Raises the count at the start of the lock file, as a holder of this
  // build does as it finishes (FinishCount.h), and keeps the lock.
  bool RaiseFinishCount() const {
    char text[32] = {};
    const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
    const unsigned long long count = got > 0 ? std::strtoull(text, nullptr, 10) : 0;
    const int length = std::snprintf(text, sizeof text, "%020llu\n", count + 1);
    return ::pwrite(fd_, text, static_cast<std::size_t>(length), 0) == length;
  }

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
