#pragma once
// One addressed card or controller: a connection and the channel byte that
// selects the module behind it.

#include <cstdint>

namespace qarn::link {

struct RpcConnection;

struct RpcLink {
  RpcConnection* connection = nullptr;
  std::uint8_t channel = 0;
  std::int32_t index = -1;  // the entry it was made for
};

}  // namespace qarn::link
