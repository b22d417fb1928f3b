#pragma once
// Fixture: a handle whose links all lead to one raw loopback peer.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "link/rpc/LoopbackPeer.h"
#include "link/rpc/Rpc.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;

class RpcPeerTest : public ::testing::Test {
 protected:
  void SetUp() override { peer = std::make_unique<LoopbackPeer>(TestAddress()); }

  // One entry per channel (entry i is link i); accepts the connection.
  void Open(std::initializer_list<int> channels, std::uint32_t flags = 0) {
    for (int channel : channels) RpcAddEntry(&entries, peer->Entry(channel));
    ASSERT_EQ(RpcOpen(handle, flags, &entries, &connected, &failed), 0);
    ASSERT_TRUE(failed.Empty());
    ASSERT_TRUE(peer->Accept());
  }

  void SetTimeout(std::int32_t milliseconds) {
    const RpcTimeout timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    ASSERT_EQ(RpcSetTimeout(handle.get(), &timeout), 0);
  }

  std::unique_ptr<LoopbackPeer> peer;
  std::unique_ptr<RpcHandle> handle;
  RpcEntryList entries;
  RpcEntryList connected;
  RpcEntryList failed;
};

}  // namespace qarn::test
