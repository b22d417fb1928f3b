#pragma once
// Whole reads and writes on a blocking descriptor: short transfers go on
// where they ended, EINTR is retried.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace qarn::util {

// Reads up to expected + 1 bytes into text (the extra byte tells a file that
// grew meanwhile) and stops at the end of the file; false on a read error.
inline bool ReadAll(int fd, std::string& text, std::size_t expected) {
  text.resize(expected + 1);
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

// Reads up to size bytes at offset without moving the file offset, going on
// after short reads and stopping at the end of the file; the bytes read, or
// -1 on a read error.
inline ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) noexcept {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, static_cast<char*>(buffer) + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Writes all of text; false when a write fails or writes nothing.
inline bool WriteAll(int fd, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace qarn::util
