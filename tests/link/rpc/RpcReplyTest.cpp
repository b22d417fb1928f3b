// Replies: matching, arrays, untrusted counts, short frames, split and
// coalesced frames, time-outs and a peer that goes away.

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcPeerTest.h"
#include "support/PollCounter.h"
#include "support/SocketCallCounter.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;
namespace {

using namespace status;

// Replies answer with the bitwise complement of these ids, so ReadReply expects ~kQuery.
constexpr std::uint32_t kQuery = 0x60010;
constexpr std::uint32_t kOther = 0x60011;

// Opens one link on channel 5 and issues one empty kQuery call, so every test starts with a
// request outstanding and no frames received. The first reply therefore carries the sequence word
// for count 0.
class RpcReplyTest : public RpcPeerTest {
 protected:
  void SetUp() override {
    RpcPeerTest::SetUp();
    Open({5});
    ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  }
  // The link is fixed at 0, so only replies on link 0 are read.
  LinkStatus ReadReply(const char* format, auto*... args) {
    std::int32_t link = 0;
    return RpcReply(handle.get(), &link, ~kQuery, format, args...);
  }
};

TEST_F(RpcReplyTest, ReplyWithoutDataFrameLeavesVariablesAlone) {
  peer->Send(ReplyWithoutData(5, 0, ~kQuery));
  std::int32_t status = 42;
  EXPECT_EQ(ReadReply("%4", &status), 0);
  EXPECT_EQ(status, 42);
  // Only the header frame was counted: the next reply carries 1.
  ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  peer->Send(Reply(5, 1, ~kQuery, Be32(3)));
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 3);
}

// The data frame holds a single 4-byte value, so only status is filled. The return value still
// counts the two items the format names; RpcReplyCounted is the call that tells named items from
// carried ones.
TEST_F(RpcReplyTest, ShortDataFrameKeepsTheRestOfTheVariables) {
  peer->Send(Reply(5, 0, ~kQuery, Be32(0)));
  std::int32_t status = -1;
  std::int32_t second = 99;
  EXPECT_EQ(ReadReply("%4 %4", &status, &second), 2);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(second, 99);
}

// What a reply carried against what its format names, for the callers'
// check that a reply cut short is no success.
TEST_F(RpcReplyTest, CountedRepliesTellTheItemsTheyCarried) {
  // carried is the number of format items whose bytes arrived in full.
  struct Case {
    bool dataFrame;
    Bytes data;
    std::int32_t carried;
  };
  // In the third case, the 3 bytes after two values are too few for a third %4, so carried is 2.
  const Case cases[] = {
      {false, {}, 0},
      {true, {}, 0},
      {true, Join({Be32(1), Be32(2), {0, 0, 0}}), 2},
      {true, Join({Be32(1), Be32(2), Be32(3)}), 3},
  };
  // Running count of frames received, used for each reply's sequence word: a header plus data adds
  // 2, a header alone adds 1.
  std::uint32_t frames = 0;
  for (const Case& c : cases) {
    // The fixture has already issued the first call.
    if (frames > 0) {
      ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
    }
    peer->Send(c.dataFrame ? Reply(5, frames, ~kQuery, c.data) : ReplyWithoutData(5, frames, ~kQuery));
    frames += c.dataFrame ? 2 : 1;
    std::int32_t values[3] = {};
    std::int32_t link = 0;
    RpcReplyItems items{-1, -1};
    ASSERT_GE(RpcReplyCounted(handle.get(), &link, ~kQuery, &items, "%4 %4 %4", &values[0], &values[1], &values[2]), 0);
    EXPECT_EQ(items.named, 3);
    EXPECT_EQ(items.carried, c.carried);
    // Complete is true only when all three named items were carried.
    EXPECT_EQ(items.Complete(), c.carried == 3);
  }
}

// Elements that convert themselves are taken straight from the input
// buffer, also when the frame arrives in pieces; a count the frame cannot
// hold is refused before any element is taken.
TEST_F(RpcReplyTest, ConvertingElementsAreTakenFromTheInput) {
  RpcElementCodec codec;
  std::vector<std::int32_t> taken;
  codec.wireSize = 4;
  codec.context = &taken;
  // The callback gets n wire elements at a time and decodes each one as big-endian itself. For
  // example, -700 arrives as FF FF FD 44.
  codec.take = [](void* context, const std::uint8_t* wire, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i, wire += 4) {
      static_cast<std::vector<std::int32_t>*>(context)->push_back((wire[0] << 24) | (wire[1] << 16) | (wire[2] << 8) |
                                                                  wire[3]);
    }
  };
  std::vector<std::int32_t> values(1500);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int32_t>(i) - 700;
  // 1500 elements make a 6008-byte data frame, so the 6024-byte reply arrives in seven pieces of
  // up to 1000 bytes, and elements straddle the receive boundaries.
  peer->SendSlowly(Reply(5, 0, ~kQuery, Join({Be32(0), Be32(1500), WireElements(values)})), 1000, 2);
  std::int32_t status = -1;
  std::int32_t count = 0;
  // The codec pointer takes the place of the array data pointer for %a4. The 3 counts status,
  // count and array.
  EXPECT_EQ(ReadReply("%4 %a4", &status, &count, &codec), 3);
  EXPECT_EQ(count, 1500);
  EXPECT_EQ(taken, values);

  taken.clear();
  ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  // The count claims 3 elements, but the frame holds only one, so the reply is refused before take
  // is ever called.
  peer->Send(Reply(5, 2, ~kQuery, Join({Be32(0), Be32(3), Be32(1)})));
  EXPECT_EQ(ReadReply("%4 %a4", &status, &count, &codec), kRpcArrayTooLong);
  EXPECT_TRUE(taken.empty());
}

// A small call costs what the wire needs: one send for the request and one
// receive for the reply, which comes after the wait began; no poll.
TEST_F(RpcReplyTest, SmallCallTakesOneSendAndOneReceive) {
  const int socket = handle->Link(0)->connection->socket.Fd();
  for (std::uint32_t round = 0; round < 3; ++round) {
    if (round > 0) {
      ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
    }
    // The peer answers only after it has read the 16-byte request (a 12-byte header frame and a
    // 4-byte empty data frame). That request is still buffered when the counters start, so the one
    // counted send is the reply wait flushing it.
    std::thread answer([&] {
      if (peer->Receive(16).size() == 16) peer->Send(Reply(5, 2 * round, ~kQuery, Join({Be32(0), Be32(round)})));
    });
    const qarn::test::SocketCallCounter calls(socket);
    const qarn::test::PollCounter polls(socket);
    std::int32_t status = -1;
    std::int32_t value = -1;
    EXPECT_EQ(ReadReply("%4 %4", &status, &value), 2);
    answer.join();
    EXPECT_EQ(value, static_cast<std::int32_t>(round));
    EXPECT_EQ(calls.Sends(), 1);
    EXPECT_EQ(calls.Receives(), 1);
    // No poll is made on this socket during the whole call.
    EXPECT_EQ(polls.Count(), 0);
  }
}

TEST_F(RpcReplyTest, FrameEndingInsideAnElementDropsThatElement) {
  // After status comes a 6-byte frame with only two bytes left, too few for the second %4. Those
  // two bytes are dropped, so bytesLeft reaches 0 and the next frame starts clean.
  peer->Send(Reply(5, 0, ~kQuery, {0, 0, 0, 1, 0xAB, 0xCD}));
  std::int32_t status = -1;
  std::int32_t second = 99;
  EXPECT_EQ(ReadReply("%4 %4", &status, &second), 2);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(second, 99);
  EXPECT_EQ(handle->links[0]->connection->bytesLeft, 0);
}

TEST_F(RpcReplyTest, DoublesComeBackFromTheirBitPattern) {
  // %8 reads the big-endian bits 3FF8000000000000, which are 1.5. %84 reads two big-endian 4-byte
  // halves, lower-address half first, so 44332211 then 88776655 land in memory as 11 22 33 44 55
  // 66 77 88.
  peer->Send(Reply(5, 0, ~kQuery, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
  double value = 0;
  std::uint8_t halves[8] = {};
  std::uint64_t halvesValue = 0;
  EXPECT_EQ(ReadReply("%8 %84", &value, &halvesValue), 2);
  std::memcpy(halves, &halvesValue, sizeof halves);
  EXPECT_EQ(value, 1.5);
  const std::uint8_t expected[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  EXPECT_EQ(0, std::memcmp(halves, expected, sizeof halves));
}

// A null data pointer asks for an allocated array of the received count, which the caller frees
// with RpcFreeArray.
TEST_F(RpcReplyTest, AllocatedArrayHoldsTheReceivedElements) {
  peer->Send(Reply(5, 0, ~kQuery, Join({Be32(0), Be32(5), {'h', 'e', 'l', 'l', 'o'}})));
  std::int32_t status = -1;
  std::int32_t count = 0;
  char* text = nullptr;
  EXPECT_EQ(ReadReply("%4 %a1", &status, &count, &text), 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(RpcTextFromArray(text, count), "hello");
  RpcFreeArray(text);
}

TEST_F(RpcReplyTest, ReceivedTextsStopAtTheirCountAndTheirFirstNul) {
  EXPECT_EQ(RpcTextFromArray("ab\0cd", 5), "ab");
  EXPECT_EQ(RpcTextFromArray("abcdef", 3), "abc");
  EXPECT_EQ(RpcTextFromArray(nullptr, 3), "");
  EXPECT_EQ(RpcTextFromArray("abc", -1), "");
}

TEST_F(RpcReplyTest, CallerBufferTakesElementsUpToItsCapacity) {
  // count goes in as the capacity (4) and comes back as the number received (3). The data pointer
  // is left unchanged, 0xFFFE reads back as -2, and buffer[3] keeps its 9.
  peer->Send(Reply(5, 0, ~kQuery, Join({Be32(3), Be16(1), Be16(0xFFFE), Be16(0x7FFF)})));
  std::int16_t buffer[4] = {9, 9, 9, 9};
  std::int16_t* data = buffer;
  std::int32_t count = 4;
  EXPECT_EQ(ReadReply("%a2", &count, &data), 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(data, buffer);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], -2);
  EXPECT_EQ(buffer[2], 0x7FFF);
  EXPECT_EQ(buffer[3], 9);
}

// Untrusted counts: refused before anything is allocated or copied, and the
// rest of the frame is dropped so the next reply starts on a frame boundary.
struct CountCase {
  // elementsSent is how many bytes actually follow the claimed count.
  const char* name;
  std::int32_t received;
  std::int32_t capacity;  // -1: allocated array
  std::size_t elementsSent;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class RpcArrayCountTest : public RpcReplyTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RpcArrayCountTest, RefusedWithArrayTooLong) {
  const CountCase& c = GetParam();
  peer->Send(Reply(5, 0, ~kQuery, Join({Be32(static_cast<std::uint32_t>(c.received)), Bytes(c.elementsSent, 0x41)})));
  std::uint8_t buffer[8] = {};
  // A negative capacity selects the allocated-array mode, with a null pointer and a count of 0.
  std::uint8_t* data = c.capacity < 0 ? nullptr : buffer;
  std::int32_t count = c.capacity < 0 ? 0 : c.capacity;
  EXPECT_EQ(ReadReply("%a1", &count, &data), kRpcArrayTooLong);
  if (c.capacity < 0) {
    EXPECT_EQ(data, nullptr);
  }
  EXPECT_EQ(buffer[0], 0);
  // bytesLeft of 0 shows that the rest of the refused frame was dropped.
  EXPECT_EQ(handle->links[0]->connection->bytesLeft, 0);

  ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  // The refused reply's two frames were still counted, so the next reply carries count 2.
  peer->Send(Reply(5, 2, ~kQuery, Be32(7)));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 7);
}

INSTANTIATE_TEST_SUITE_P(Counts, RpcArrayCountTest,
                         ::testing::Values(CountCase{"AboveCapacity", 5, 4, 5}, CountCase{"ZeroCapacity", 1, 0, 1},
                                           CountCase{"Negative", -1, -1, 0}, CountCase{"Huge", 0x7FFFFFFF, -1, 8},
                                           CountCase{"BeyondFrame", 9, -1, 8},
                                           CountCase{"BeyondFrameIntoBuffer", 9, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RpcReplyTest, NegativeCapacityReceivesNothing) {
  peer->Send(Reply(5, 0, ~kQuery, Join({Be32(1), {0x41}})));
  std::uint8_t buffer[1] = {};
  std::uint8_t* data = buffer;
  std::int32_t count = -3;
  EXPECT_EQ(ReadReply("%a1", &count, &data), kRpcArrayTooLong);
  EXPECT_EQ(buffer[0], 0);
}

// Without the drop flag, a ~kOther reply fails the read with a mismatch and is consumed along with
// its data frame, so the next read finds the sequence-2 reply.
TEST_F(RpcReplyTest, StaleReplyOfAnotherFunctionFailsWithoutDropFlag) {
  peer->Send(Join({Reply(5, 0, ~kOther, Be32(1)), Reply(5, 2, ~kQuery, Be32(2))}));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), kRpcResponseMismatch);
  EXPECT_EQ(status, 0);
  // The stale pair is gone; the expected reply is next.
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 2);
}

TEST_F(RpcReplyTest, StaleReplyOfAnotherFunctionIsDroppedWithDropFlag) {
  ASSERT_EQ(RpcSetFlags(handle.get(), kRpcFlagDropUnmatched), 0);
  // With the drop flag, the unmatched pair and the lone header are both skipped. Three frames come
  // before the match, so it carries count 3.
  peer->Send(Join({Reply(5, 0, ~kOther, Be32(1)), ReplyWithoutData(5, 2, ~kOther), Reply(5, 3, ~kQuery, Be32(2))}));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 2);
}

// A second reply of the same function is not told apart: the first reply found is taken as the
// answer.
TEST_F(RpcReplyTest, StaleReplyOfTheSameFunctionIsTakenAsTheAnswer) {
  peer->Send(Join({Reply(5, 0, ~kQuery, Be32(1)), Reply(5, 2, ~kQuery, Be32(2))}));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 1);
}

TEST_F(RpcReplyTest, WrongSequenceWordIsABadResponse) {
  // The sequence word for count 1 arrives where count 0 is expected.
  peer->Send(Reply(5, 1, ~kQuery, Be32(0)));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), kRpcBadResponse);
}

TEST_F(RpcReplyTest, BadFrameHeaderFailsToDecode) {
  // A length of 0x8000 (32768) is refused; that is one more than the 32767-byte data frame that
  // LargestReplyFrameComesThroughTheSmallBuffer sends successfully.
  peer->Send({0xB6, 0x05, 0x80, 0x00});
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), kRpcDecodeFailed);
}

TEST_F(RpcReplyTest, FramesSplitIntoSingleBytesAreReassembled) {
  peer->SendSlowly(Reply(5, 0, ~kQuery, Join({Be32(0), Be32(0x01020304)})), 1, 2);
  std::int32_t status = -1;
  std::int32_t value = 0;
  EXPECT_EQ(ReadReply("%4 %4", &status, &value), 2);
  EXPECT_EQ(value, 0x01020304);
}

// Both replies come in one segment. The second stays buffered and is read by the next RpcReply
// without any further sending.
TEST_F(RpcReplyTest, SeveralFramesInOneSegmentAreReadInTurn) {
  ASSERT_EQ(RpcCall(handle.get(), 0, kOther, ""), 0);
  peer->Send(Join({Reply(5, 0, ~kQuery, Be32(1)), Reply(5, 2, ~kOther, Be32(2))}));
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t link = 0;
  EXPECT_EQ(RpcReply(handle.get(), &link, ~kQuery, "%4", &first), 1);
  EXPECT_EQ(RpcReply(handle.get(), &link, ~kOther, "%4", &second), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(RpcReplyTest, LargestReplyFrameComesThroughTheSmallBuffer) {
  // 32763 bytes plus the 4-byte count make a 32767-byte payload. The i * 13 pattern makes a
  // shifted or lost byte show.
  Bytes block(32763);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13);
  peer->Send(Reply(5, 0, ~kQuery, Join({Be32(static_cast<std::uint32_t>(block.size())), block})));
  std::int32_t count = 0;
  std::uint8_t* data = nullptr;
  EXPECT_EQ(ReadReply("%a1", &count, &data), 2);
  ASSERT_EQ(count, 32763);
  EXPECT_EQ(Bytes(data, data + count), block);
  RpcFreeArray(data);
}

TEST_F(RpcReplyTest, ShortTimeOutGivesUpAfterTwoIdleWaits) {
  // With 300 ms allowed, two quarter-second idle waits pass before the read gives up, as the
  // rounding in RpcDeadlineTest shows.
  SetTimeout(300);
  std::int32_t status = 0;
  {
    const SocketCallCounter calls(handle->Link(0)->connection->socket.Fd());
    EXPECT_EQ(ReadReply("%4", &status), kRpcTimeout);
    EXPECT_EQ(calls.IdleWaits(), 2);
  }
  // The late reply is still read afterwards.
  peer->Send(Reply(5, 0, ~kQuery, Be32(4)));
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 4);
}

TEST_F(RpcReplyTest, PeerClosingMidFrameIsALostConnection) {
  const Bytes reply = Reply(5, 0, ~kQuery, Join({Be32(0), Be32(1)}));
  // The reply is cut 3 bytes before its end, inside the second value. Once the peer closes, this
  // read fails and every later read also fails.
  peer->Send(Bytes(reply.begin(), reply.end() - 3));
  peer->Close();
  std::int32_t status = 0;
  std::int32_t value = 0;
  EXPECT_EQ(ReadReply("%4 %4", &status, &value), kRpcConnectionLost);
  EXPECT_EQ(ReadReply("%4", &status), kRpcConnectionLost);
}

TEST_F(RpcReplyTest, AllocatedArrayIsZeroFilledWhenTheFrameBreaksOff) {
  // The count promises 6 bytes, but only 'a' and 'b' arrive. The allocated array is still
  // returned, zero-filled after what came, and the caller must free it.
  const Bytes reply = Reply(5, 0, ~kQuery, Join({Be32(6), {'a', 'b', 'c', 'd', 'e', 'f'}}));
  peer->Send(Bytes(reply.begin(), reply.end() - 4));
  peer->Close();
  std::int32_t count = 0;
  char* text = nullptr;
  EXPECT_EQ(ReadReply("%a1", &count, &text), kRpcConnectionLost);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Bytes(text, text + 6), (Bytes{'a', 'b', 0, 0, 0, 0}));
  RpcFreeArray(text);
}

TEST_F(RpcReplyTest, BytesBeyondTheReplyFormatAreDropped) {
  // The second value has no item in the format and is dropped, so the next reply (count 2) parses
  // from a frame boundary.
  peer->Send(Reply(5, 0, ~kQuery, Join({Be32(1), Be32(2)})));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(handle->links[0]->connection->bytesLeft, 0);

  ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  peer->Send(Reply(5, 2, ~kQuery, Be32(7)));
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 7);
}

// This fixture has no Open in SetUp, so each test chooses its own channels.
class RpcAnyLinkTest : public RpcPeerTest {};

// Link -1 reads from any link; the link that answered (link 1, on channel 4) is written back.
TEST_F(RpcAnyLinkTest, ReadingForAnyLinkReturnsTheAnsweringLink) {
  Open({3, 4});
  ASSERT_EQ(RpcCall(handle.get(), 1, kQuery, ""), 0);
  peer->Send(Reply(4, 0, ~kQuery, Be32(6)));
  std::int32_t link = -1;
  std::int32_t status = 0;
  EXPECT_EQ(RpcReply(handle.get(), &link, ~kQuery, "%4", &status), 1);
  EXPECT_EQ(link, 1);
  EXPECT_EQ(status, 6);
}

// The call waits on link 0, but the reply comes on link 1's channel. The read reports a mismatch
// and writes back the link that answered.
TEST_F(RpcAnyLinkTest, ReplyOnAnotherLinkOfTheConnectionDoesNotMatch) {
  Open({3, 4});
  ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  peer->Send(Reply(4, 0, ~kQuery, Be32(6)));
  std::int32_t link = 0;
  std::int32_t status = 0;
  EXPECT_EQ(RpcReply(handle.get(), &link, ~kQuery, "%4", &status), kRpcResponseMismatch);
  EXPECT_EQ(link, 1);
}

// Channel 9 has no link, so its reply is discarded, yet its two frames still count: the following
// reply carries count 2.
TEST_F(RpcReplyTest, UnknownReplyChannelReadForAnyLinkIsDiscarded) {
  peer->Send(Join({Reply(9, 0, ~kQuery, Be32(1)), Reply(5, 2, ~kQuery, Be32(2))}));
  std::int32_t link = -1;
  std::int32_t status = 0;
  EXPECT_EQ(RpcReply(handle.get(), &link, ~kQuery, "%4", &status), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(link, 0);
}

// A frame on a channel without a link never answers the call: it is
// dropped and the wait goes on, to the answer or to the deadline.
TEST_F(RpcReplyTest, ReplyOnAForeignChannelIsDroppedAndTheWaitGoesOn) {
  // Frames on channel 2 also count toward the sequence, which is why the later replies carry
  // counts 2 and 4.
  SetTimeout(300);
  peer->Send(Reply(2, 0, ~kQuery, Be32(1)));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), kRpcTimeout);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(RpcCall(handle.get(), 0, kQuery, ""), 0);
  peer->Send(Join({Reply(2, 2, ~kQuery, Be32(1)), Reply(5, 4, ~kQuery, Be32(3))}));
  EXPECT_EQ(ReadReply("%4", &status), 1);
  EXPECT_EQ(status, 3);
}

// The header on channel 5 announces a data frame, but the data comes on channel 2. The data is
// dropped, so the call waits until it times out.
TEST_F(RpcReplyTest, DataFrameOnAnotherChannelThanItsHeaderIsDropped) {
  SetTimeout(300);
  peer->Send(Join({Frame(5, HeaderPayload(0, 1, ~kQuery)), Frame(2, Be32(1))}));
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), kRpcTimeout);
  EXPECT_EQ(status, 0);
}

struct MalformedCase {
  const char* name;
  Bytes bytes;
  // first is the status that the first read must return.
  LinkStatus first;
};

class MalformedFrames : public RpcReplyTest, public ::testing::WithParamInterface<MalformedCase> {};

// A broken byte stream gives the connection up: later calls fail at once as
// a lost connection instead of misreading whatever comes next.
TEST_P(MalformedFrames, GiveTheConnectionUp) {
  peer->Send(GetParam().bytes);
  std::int32_t status = 0;
  EXPECT_EQ(ReadReply("%4", &status), GetParam().first);
  {
    // At once: without touching the socket.
    const int socket = handle->Link(0)->connection->socket.Fd();
    const SocketCallCounter calls(socket);
    const PollCounter polls(socket);
    // Both the new call and the read fail before any send, receive or poll, as the counters check
    // below.
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(RpcCall(handle.get(), 0, kQuery, ""), kRpcConnectionLost);
      EXPECT_EQ(ReadReply("%4", &status), kRpcConnectionLost);
    }
    EXPECT_EQ(calls.Sends() + calls.Receives() + polls.Count(), 0);
  }
  // Only the first request went out (a header frame and an empty data frame).
  EXPECT_EQ(peer->ReceiveAvailable(100).size(), 16u);
}

// Cases: a wrong marker byte; a length word of 0x8008; plain text; a 4-byte header payload; a
// 12-byte header payload. The first three fail to decode, and the two header-size cases are bad
// responses.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MalformedFrames,
    ::testing::Values(
        MalformedCase{"BadMarker", Join({{0xB7, 5, 0, 8}, HeaderPayload(0, 1, ~kQuery)}), kRpcDecodeFailed},
        MalformedCase{"BadLength", Join({{0xB6, 5, 0x80, 8}, HeaderPayload(0, 1, ~kQuery)}), kRpcDecodeFailed},
        MalformedCase{"Garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, kRpcDecodeFailed},
        MalformedCase{"HeaderCutShort", Join({Frame(5, {0x5A, 0xC3, 0, 1}), Frame(5, Be32(0))}), kRpcBadResponse},
        MalformedCase{"HeaderTooLong",
                      Join({Frame(5, Join({HeaderPayload(0, 1, ~kQuery), Be32(0)})), Frame(5, Be32(0))}),
                      kRpcBadResponse}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qarn::test
