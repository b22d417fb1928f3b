#pragma once
// Socket error numbers (errno) to RPC statuses, grouped as the driver always
// grouped the matching Windows Sockets errors.

#include "link/status/LinkStatus.h"

namespace qarn::link {

LinkStatus RpcMapSocketError(int error);

}  // namespace qarn::link
