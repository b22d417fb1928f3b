/*
 * Maps an errno value to a link status by scanning a fixed table; values with no row fall back to
 * kRpcUnknownNetworkError.
 */
#include "link/rpc/RpcSocketError.h"

#include <cerrno>

namespace qarn::link {

namespace {

struct SocketErrorRow {
  int error;
  LinkStatus status;
};

using namespace status;

// Several errno values share one status. 0 maps to kSuccess, so a clear SO_ERROR reads as a
// finished connect.
constexpr SocketErrorRow kSocketErrors[] = {
    {0, kSuccess},
    {ENOMEM, kRpcNoResources},
    {EMFILE, kRpcNoResources},
    {ENFILE, kRpcNoResources},
    {ENOBUFS, kRpcNoResources},
    {EACCES, kRpcPermissionDenied},
    {EPERM, kRpcPermissionDenied},
    {EFAULT, kRpcInvalidBuffer},
    {EINVAL, kRpcInvalidCall},
    {EAGAIN, kRpcWouldBlock},       // also EWOULDBLOCK
    {EINPROGRESS, kRpcWouldBlock},  // a non-blocking connect under way
    {EALREADY, kRpcInProgress},
    {ENOTSOCK, kRpcInvalidSocket},
    {EBADF, kRpcInvalidSocket},
    {ENOTCONN, kRpcInvalidSocket},
    {ESHUTDOWN, kRpcInvalidSocket},
    {EPROTONOSUPPORT, kRpcTcpUnsupported},
    {EAFNOSUPPORT, kRpcTcpUnsupported},
    {EADDRINUSE, kRpcAddressInUse},
    {EADDRNOTAVAIL, kRpcAddressUnavailable},
    {ENETDOWN, kRpcNetworkDown},
    {ENETUNREACH, kRpcNetworkUnreachable},
    {ENETRESET, kRpcConnectionLost},
    {ECONNABORTED, kRpcConnectionLost},
    {ECONNRESET, kRpcConnectionLost},
    {EPIPE, kRpcConnectionLost},  // sending after the peer reset the connection
    {EISCONN, kRpcAlreadyConnected},
    {ETIMEDOUT, kRpcConnectTimedOut},
    {ECONNREFUSED, kRpcConnectionRefused},
    {EHOSTUNREACH, kRpcHostUnreachable},
};

}  // namespace

LinkStatus RpcMapSocketError(int error) {
  // Linear scan in which the first row with an equal error wins, so a value listed twice takes its
  // earlier status.
  for (const auto& row : kSocketErrors) {
    if (row.error == error) return row.status;
  }
  // For example, ELOOP has no row and ends here.
  return kRpcUnknownNetworkError;
}

}  // namespace qarn::link
