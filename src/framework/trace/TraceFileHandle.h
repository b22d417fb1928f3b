#pragma once
// Owns the descriptor of an open trace file and closes it when dropped.

#include <unistd.h>

#include <utility>

namespace qarn::framework {

class TraceFileHandle {
 public:
  TraceFileHandle() = default;
  explicit TraceFileHandle(int fd) : fd_(fd) {}
  TraceFileHandle(TraceFileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TraceFileHandle& operator=(TraceFileHandle&& other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.fd_, -1));
    }
    return *this;
  }
  TraceFileHandle(const TraceFileHandle&) = delete;
  TraceFileHandle& operator=(const TraceFileHandle&) = delete;
  ~TraceFileHandle() { Reset(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace qarn::framework
