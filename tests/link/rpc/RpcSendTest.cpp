// How requests leave: one send for a request and its header, a peer that
// stops reading makes a flush time out instead of spinning, and a socket
// that takes output a piece at a time gets every byte in order.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "link/rpc/RpcPeerTest.h"
#include "link/rpc/RpcSocketIo.h"
#include "support/PollCounter.h"
#include "support/SocketCallCounter.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;
namespace {

using namespace status;

class RpcSendTest : public RpcPeerTest {};

TEST_F(RpcSendTest, EachRequestLeavesInOneSend) {
  Open({2});
  const qarn::test::SocketCallCounter calls(handle->Link(0)->connection->socket.Fd());
  for (std::uint32_t round = 0; round < 3; ++round) {
    const std::int32_t channel = 1;
    const std::uint8_t on = 0xFF;
    ASSERT_EQ(RpcCall(handle.get(), 0, 0x60002, "%4 %1", &channel, &on), 2);
    EXPECT_EQ(calls.Sends(), static_cast<int>(round));
    peer->Send(Reply(2, 2 * round, ~0x60002u, Be32(0)));
    std::int32_t link = 0;
    std::int32_t status = -1;
    ASSERT_EQ(RpcReply(handle.get(), &link, ~0x60002u, "%4", &status), 1);
    EXPECT_EQ(calls.Sends(), static_cast<int>(round + 1));
  }
}

TEST_F(RpcSendTest, PeerThatStopsReadingTimesTheFlushOut) {
  Open({2});
  SetTimeout(300);
  const int socket = handle->Link(0)->connection->socket.Fd();
  const int small = 4096;
  ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  Bytes block(32763, 0x55);
  const std::uint8_t* data = block.data();
  const auto count = static_cast<std::int32_t>(block.size());
  LinkStatus result = 0;
  int idleWaits = 0;
  int emptyCalls = 0;
  for (int request = 0; request < 1000 && result >= 0; ++request) {
    const SocketCallCounter calls(socket);
    result = RpcCall(handle.get(), 0, 9, "%a1", &count, &data);
    idleWaits = calls.IdleWaits();
    emptyCalls = calls.EmptyCalls();
  }
  EXPECT_EQ(result, kRpcTimeout);
  // The 300 ms time-out: two idle waits of a send for room.
  EXPECT_EQ(idleWaits, 2);
  // Waiting, not spinning: every send that moved nothing waited its step.
  EXPECT_EQ(emptyCalls, idleWaits);
  // The timed-out request was cut inside a frame: the connection is given up,
  // so a later request fails at once, without touching the socket, instead
  // of sending out of step.
  const std::int32_t channel = 1;
  const SocketCallCounter calls(socket);
  const PollCounter polls(socket);
  EXPECT_LT(RpcCall(handle.get(), 0, 0x60002, "%4 %a1", &channel, &count, &data), 0);
  std::int32_t link = 0;
  std::int32_t status = 0;
  EXPECT_LT(RpcReply(handle.get(), &link, ~0x60002u, "%4", &status), 0);
  EXPECT_EQ(calls.Sends() + calls.Receives() + polls.Count(), 0);
}

// A stream socket with a small send buffer whose peer reads slowly takes a
// gathered send in many parts, cut inside the pieces and between them.
TEST(RpcSendGatheredTest, PartialSendsResumeWhereTheyStopped) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  const int small = 4096;
  ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  RpcConnection connection("pair", kRpcDefaultPort);
  connection.socket = RpcSocket(fds[0]);

  Bytes whole(40000);
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
  const RpcBytes first{whole.data(), 100};
  std::vector<RpcBytes> rest;
  std::int32_t at = first.size;
  for (const std::int32_t size : {3000, 1, 0, 1500, 2500, 700, 9000, 5000, 7000, 4000, 7199}) {
    rest.push_back({whole.data() + at, size});
    at += size;
  }
  ASSERT_EQ(at, 40000);
  Bytes received;
  std::thread reader([&] {
    std::uint8_t chunk[1000];
    while (received.size() < whole.size()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const ssize_t got = ::recv(fds[1], chunk, sizeof chunk, 0);
      if (got <= 0) break;
      received.insert(received.end(), chunk, chunk + got);
    }
  });
  const qarn::test::SocketCallCounter calls(fds[0]);
  RpcDeadline deadline(kRpcDefaultTimeout);
  EXPECT_EQ(RpcSendGathered(connection, first, rest, &deadline), 40000);
  reader.join();
  ::close(fds[1]);
  EXPECT_EQ(received, whole);
  EXPECT_GT(calls.Sends(), 2);
}

}  // namespace
}  // namespace qarn::test
