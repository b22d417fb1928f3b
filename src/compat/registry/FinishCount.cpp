/*
 * Keeps the finish count in a lock file's first bytes: Read copies those bytes raw, only to be
 * compared for change, while Raise works on a descriptor the caller holds locked, parsing the
 * leading digits, adding one and writing the result back at offset 0.
 */
#include "compat/registry/FinishCount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"

namespace qarn::compat {
namespace {

// The leading digits of what was read; 0 when there are none.
uint64_t ParseNumber(const char* text, std::size_t size) noexcept {
  uint64_t number = 0;
  for (std::size_t i = 0; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + static_cast<uint64_t>(text[i] - '0');  // wraps, which still changes it
  }
  return number;
}

}  // namespace

FinishCount FinishCount::Read(const std::filesystem::path& lockFile) noexcept {
  FinishCount count;
  struct stat info {};
  const util::UniqueFd fd = util::OpenRegularFile(lockFile.c_str(), O_RDONLY | O_NOFOLLOW, 0, info);
  if (!fd.IsOpen()) {
    return count;
  }
  const ssize_t got = util::ReadAt(fd.Fd(), count.bytes_.data(), count.bytes_.size(), 0);
  if (got >= 0) {
    count.size_ = static_cast<std::size_t>(got);
    count.readable_ = true;
  }
  return count;
}

void FinishCount::Raise(int fd) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return;
  }
  char text[kReadSize + 1] = {};
  const ssize_t got = util::ReadAt(fd, text, kReadSize, 0);
  // Leading digits 00…041 parse to 41, so 42 goes back as twenty zero-padded digits and a newline;
  // a failed or empty read counts as 0 and writes 1.
  const uint64_t next = ParseNumber(text, got > 0 ? static_cast<std::size_t>(got) : 0) + 1;
  const int length = std::snprintf(text, sizeof text, "%020llu\n", static_cast<unsigned long long>(next));
  ssize_t put = 0;
  do {
    put = ::pwrite(fd, text, static_cast<std::size_t>(length), 0);
  } while (put < 0 && errno == EINTR);
}

}  // namespace qarn::compat
