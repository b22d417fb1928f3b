#include "link/rpc/RpcSocket.h"

#include <unistd.h>

#include <utility>

namespace qarn::link {

RpcSocket& RpcSocket::operator=(RpcSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int RpcSocket::Release() { return std::exchange(fd_, -1); }

void RpcSocket::Close() {
  // close() is not retried on EINTR: on Linux the descriptor is gone either way.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace qarn::link
