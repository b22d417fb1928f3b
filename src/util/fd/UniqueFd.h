#pragma once
// Owns one file descriptor (socket, lock file, eventfd) and closes it when it goes.

#include <unistd.h>

#include <utility>

namespace qarn::util {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int Fd() const noexcept { return fd_; }
  bool IsOpen() const noexcept { return fd_ >= 0; }

  // Gives the descriptor up without closing it.
  [[nodiscard]] int Release() noexcept { return std::exchange(fd_, -1); }

  // Closes the descriptor held, if any, and holds fd instead.
  void Reset(int fd = -1) noexcept {
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  void Close() noexcept { Reset(); }

 private:
  int fd_ = -1;
};

}  // namespace qarn::util
