#pragma once
// The RPC layer in one include: handles and links, requests and replies, and
// the system function ids.

#include "link/rpc/RpcCall.h"
#include "link/rpc/RpcEntry.h"
#include "link/rpc/RpcHandle.h"
#include "link/rpc/RpcSystemFunction.h"
