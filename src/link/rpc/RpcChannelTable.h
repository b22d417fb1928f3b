#pragma once
// Per connection: which link a received channel byte belongs to.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/rpc/RpcLink.h"

namespace qarn::link {

class RpcChannelTable {
 public:
  void Resize(std::size_t size) { links_.assign(size, nullptr); }
  std::size_t Size() const { return links_.size(); }

  // The channel byte comes off the wire, so it is checked against the size.
  RpcLink* Find(std::uint32_t channel) const { return channel < links_.size() ? links_[channel] : nullptr; }
  RpcLink*& Slot(std::uint8_t channel) { return links_.at(channel); }

 private:
  std::vector<RpcLink*> links_;
};

}  // namespace qarn::link
