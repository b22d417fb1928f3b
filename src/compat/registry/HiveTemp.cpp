#include "compat/registry/HiveTemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>

namespace qarn::compat {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";

std::atomic<bool> unnamedAvailable{true};

// Keeps errno across a clean-up step, so callers read why the step before failed.
class KeepErrno {
 public:
  KeepErrno() noexcept : error_(errno) {}
  ~KeepErrno() { errno = error_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int error_;
};

struct CloseFolder {
  void operator()(DIR* folder) const noexcept { ::closedir(folder); }
};

}  // namespace

HiveTemp::HiveTemp(int folder, std::string_view hive, pid_t self) : folder_(folder), hive_(hive) {
  // A name of this process and write: the counter never repeats here.
  static std::atomic<unsigned long> next{0};
  name_.reserve(hive.size() + 48);
  name_ += '.';
  name_ += hive;
  name_ += '.';
  name_ += std::to_string(self);
  name_ += '-';
  name_ += std::to_string(next.fetch_add(1, std::memory_order_relaxed));
  name_ += kTempSuffix;
}

HiveTemp::~HiveTemp() {
  if (named_) {
    const KeepErrno kept;
    ::unlinkat(folder_, name_.c_str(), 0);
  }
}

bool HiveTemp::Create(TempRoute route) {
  if (route == TempRoute::Named) {
    return AtOwnName(&HiveTemp::OpenNamed);
  }
  if (!unnamedAvailable.load(std::memory_order_relaxed)) {
    errno = EOPNOTSUPP;
    return false;
  }
  // A new file, so nothing at a path can make the open wait.
  fd_.Reset(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  return fd_.IsOpen();
}

bool HiveTemp::OpenNamed() {
  fd_.Reset(::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
  return fd_.IsOpen();
}

bool HiveTemp::AtOwnName(bool (HiveTemp::*make)()) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if ((this->*make)()) {
      named_ = true;
      return true;
    }
    // Only a process of this pid names a file so, and none but this one
    // lives: what is there was left by one that died.
    if (errno != EEXIST || (::unlinkat(folder_, name_.c_str(), 0) != 0 && errno != ENOENT)) {
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

bool HiveTemp::ReplaceHive() {
  if (!named_ && !AtOwnName(&HiveTemp::Link)) {
    return false;
  }
  if (::renameat(folder_, name_.c_str(), folder_, hive_.c_str()) != 0) {
    return false;
  }
  named_ = false;
  return true;
}

bool HiveTemp::Link() {
  // By the descriptor where the kernel lets its opener (or a process with
  // CAP_DAC_READ_SEARCH) do so, else through /proc, which any process may.
  if (::linkat(fd_.Fd(), "", folder_, name_.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  }
  if (errno != ENOENT) {
    return false;
  }
  char proc[32] = "/proc/self/fd/";
  const std::size_t prefix = std::char_traits<char>::length(proc);
  *std::to_chars(proc + prefix, proc + sizeof proc - 1, fd_.Fd()).ptr = '\0';
  return ::linkat(AT_FDCWD, proc, folder_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool HiveTemp::MayLackUnnamed(int error) {
  // EISDIR: a kernel without O_TMPFILE opened the folder itself; ENOENT and
  // EPERM: no /proc, and no right to name a file by its descriptor.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT || error == EPERM;
}

bool IsHiveTempName(std::string_view name, std::string_view hive) noexcept {
  if (name.size() <= hive.size() + 2 + kTempSuffix.size() || name[0] != '.' || !name.substr(1).starts_with(hive) ||
      name[1 + hive.size()] != '.' || !name.ends_with(kTempSuffix)) {
    return false;
  }
  const std::string_view middle = name.substr(hive.size() + 2, name.size() - hive.size() - 2 - kTempSuffix.size());
  return middle.find_first_not_of("0123456789-") == std::string_view::npos;
}

void RemoveHiveTemps(int folder, std::string_view hive) noexcept {
  const KeepErrno kept;
  // A descriptor of its own, so the walk moves no offset that others share.
  const int walked = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (walked < 0) {
    return;
  }
  const std::unique_ptr<DIR, CloseFolder> entries(::fdopendir(walked));
  if (!entries) {
    ::close(walked);
    return;
  }
  // Each entry costs a look at its name, never a stat or a follow.
  while (const dirent* entry = ::readdir(entries.get())) {
    if (IsHiveTempName(entry->d_name, hive)) {
      ::unlinkat(walked, entry->d_name, 0);
    }
  }
}

namespace debug {

void SetUnnamedTemps(bool available) noexcept { unnamedAvailable.store(available, std::memory_order_relaxed); }

}  // namespace debug
}  // namespace qarn::compat
