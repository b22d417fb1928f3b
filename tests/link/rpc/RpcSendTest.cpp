// How requests leave: one send for a request and its header, and a peer
// that stops reading makes a flush time out instead of spinning.

#include <sys/socket.h>

#include <chrono>
#include <ctime>

#include "link/rpc/RpcPeerTest.h"
#include "link/rpc/SendCounter.h"

namespace qarn::link::test {
namespace {

using namespace status;

class RpcSendTest : public RpcPeerTest {};

TEST_F(RpcSendTest, EachRequestLeavesInOneSend) {
  Open({2});
  const SendCounter counter(handle->Link(0)->connection->socket.Fd());
  for (std::uint32_t round = 0; round < 3; ++round) {
    const std::int32_t channel = 1;
    const std::uint8_t on = 0xFF;
    ASSERT_EQ(RpcCall(handle.get(), 0, 0x60002, "%4 %1", &channel, &on), 2);
    EXPECT_EQ(counter.Count(), static_cast<int>(round));
    peer->Send(Reply(2, 2 * round, ~0x60002u, Be32(0)));
    std::int32_t link = 0;
    std::int32_t status = -1;
    ASSERT_EQ(RpcReply(handle.get(), &link, ~0x60002u, "%4", &status), 1);
    EXPECT_EQ(counter.Count(), static_cast<int>(round + 1));
  }
}

TEST_F(RpcSendTest, PeerThatStopsReadingTimesTheFlushOut) {
  Open({2});
  SetTimeout(300);
  const int small = 4096;
  ::setsockopt(handle->Link(0)->connection->socket.Fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  Bytes block(32763, 0x55);
  const std::uint8_t* data = block.data();
  const auto count = static_cast<std::int32_t>(block.size());
  LinkStatus result = 0;
  std::chrono::steady_clock::duration waited{};
  std::clock_t cpu = 0;
  for (int request = 0; request < 1000 && result >= 0; ++request) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    result = RpcCall(handle.get(), 0, 9, "%a1", &count, &data);
    waited = std::chrono::steady_clock::now() - start;
    cpu = std::clock() - cpuStart;
  }
  EXPECT_EQ(result, kRpcTimeout);
  EXPECT_GE(waited, std::chrono::milliseconds(450));
  // Waiting, not spinning: the blocked call used little processor time.
  EXPECT_LT(static_cast<double>(cpu) / CLOCKS_PER_SEC, 0.2);
}

}  // namespace
}  // namespace qarn::link::test
