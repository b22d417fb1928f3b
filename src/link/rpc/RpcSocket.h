#pragma once
// Owner of one socket descriptor: closes it when it goes.

namespace qarn::link {

class RpcSocket {
 public:
  RpcSocket() = default;
  explicit RpcSocket(int fd) : fd_(fd) {}
  ~RpcSocket() { Close(); }
  RpcSocket(RpcSocket&& other) noexcept : fd_(other.Release()) {}
  RpcSocket& operator=(RpcSocket&& other) noexcept;
  RpcSocket(const RpcSocket&) = delete;
  RpcSocket& operator=(const RpcSocket&) = delete;

  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace qarn::link
