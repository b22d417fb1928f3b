// Building blocks without a peer: idle-wait counting, socket error mapping,
// entry lists.

#include <gtest/gtest.h>

#include <cerrno>

#include "link/rpc/RpcDeadline.h"
#include "link/rpc/RpcEntry.h"
#include "link/rpc/RpcSocketError.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;
namespace {

using namespace status;

// Counts how many ChargeIdleWait calls pass before the deadline expires. The table below shows
// that each call uses up a quarter second.
int IdleWaitsUntilExpired(RpcTimeout timeout) {
  RpcDeadline deadline(timeout);
  int waits = 0;
  while (!deadline.Expired()) {
    deadline.ChargeIdleWait();
    ++waits;
  }
  return waits;
}

TEST(RpcDeadlineTest, TimeOutAllowsItsQuarterSecondsRoundedUp) {
  // 0.3 s gives 1.2 quarters, rounded up to 2 waits, and 1.999999999 s gives 8. A zero timeout has
  // already expired, so it allows no waits.
  const std::pair<RpcTimeout, int> cases[] = {{{5, 0}, 20}, {{0, 300000000}, 2}, {{0, 250000000}, 1}, {{0, 1}, 1},
                                              {{0, 0}, 0},  {{25, 0}, 100},      {{1, 999999999}, 8}};
  for (const auto& [timeout, waits] : cases) {
    EXPECT_EQ(IdleWaitsUntilExpired(timeout), waits) << timeout.seconds << "s " << timeout.nanoseconds << "ns";
  }
}

// Linux reports some failures under other names than Windows Sockets did.
TEST(RpcSocketErrorTest, LinuxNamesMapLikeTheirSocketErrors) {
  // EINPROGRESS and EAGAIN both map to would-block. ENOENT stands for an error with no mapping of
  // its own, which becomes an unknown network error.
  const std::pair<int, LinkStatus> cases[] = {
      {0, kSuccess},
      {EINPROGRESS, kRpcWouldBlock},
      {EAGAIN, kRpcWouldBlock},
      {EPIPE, kRpcConnectionLost},
      {EBADF, kRpcInvalidSocket},
      {ECONNREFUSED, kRpcConnectionRefused},
      {ENOENT, kRpcUnknownNetworkError},
  };
  for (const auto& [error, status] : cases) EXPECT_EQ(RpcMapSocketError(error), status) << error;
}

TEST(RpcEntryTest, EntriesMoveBetweenListsInOrder) {
  RpcEntryList first;
  RpcEntryList second;
  RpcEntry* a = RpcAddEntry(&first, "a 1");
  RpcEntry* b = RpcAddEntry(&first, "b 2");
  RpcEntry* c = RpcAddEntry(&first, "c 3");
  EXPECT_EQ(RpcFirstEntry(&first), a);
  EXPECT_EQ(RpcNextEntry(a), b);
  EXPECT_EQ(RpcNextEntry(c), nullptr);

  // Moving b unlinks it from first, so a is now followed by c. A null entry or a null list is
  // refused with kRpcInvalidHandle and changes nothing.
  EXPECT_EQ(RpcMoveEntry(b, &second), 0);
  EXPECT_EQ(RpcMoveEntry(nullptr, &second), kRpcInvalidHandle);
  EXPECT_EQ(RpcMoveEntry(a, nullptr), kRpcInvalidHandle);
  EXPECT_EQ(RpcNextEntry(a), c);
  EXPECT_EQ(RpcFirstEntry(&second), b);
  EXPECT_EQ(b->Owner(), &second);
  EXPECT_EQ(b->text, "b 2");

  // The index is set by hand here, and the lookup walks the list comparing indices; -1 matches no
  // entry.
  c->index = 4;
  EXPECT_EQ(RpcFindEntryByIndex(&first, 4), c);
  EXPECT_EQ(RpcFindEntryByIndex(&first, -1), nullptr);
  RpcFreeEntry(a);
  EXPECT_EQ(RpcFirstEntry(&first), c);
  // The return value is the number of entries freed: a was freed and b was moved, so only c
  // remains.
  EXPECT_EQ(RpcFreeEntries(&first), 1);
  EXPECT_EQ(RpcFirstEntry(&first), nullptr);
  EXPECT_EQ(RpcFreeEntries(&second), 1);
}

}  // namespace
}  // namespace qarn::test
