#pragma once
// Owner of one socket descriptor: closes it when it goes.

#include "util/fd/UniqueFd.h"

namespace qarn::link {

using RpcSocket = util::UniqueFd;

}  // namespace qarn::link
