// Exact request bytes on the wire, and when they leave.

#include <cstring>

#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcPeerTest.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;
namespace {

using namespace status;

// Procedure number for the request; the reply is expected under its bitwise complement, ~kEnable.
constexpr std::uint32_t kEnable = 0x60002;

class RpcWireTest : public RpcPeerTest {};

// RpcCall only buffers here: the peer sees nothing within 50, and the request's bytes arrive only
// after RpcReply has run.
TEST_F(RpcWireTest, RequestBytesLeaveOnlyWhenTheReplyIsRead) {
  Open({2});
  const std::int32_t channel = 1;
  const std::uint8_t on = 0xFF;
  EXPECT_EQ(RpcCall(handle.get(), 0, kEnable, "%4 %1", &channel, &on), 2);
  EXPECT_TRUE(peer->ReceiveAvailable(50).empty());

  // A reply with sequence 0 under ~kEnable. RpcReply takes its one %4 value, returns 1 and stores
  // the 0 status.
  peer->Send(Reply(2, 0, ~kEnable, Be32(0)));
  std::int32_t link = 0;
  std::int32_t status = -1;
  EXPECT_EQ(RpcReply(handle.get(), &link, ~kEnable, "%4", &status), 1);
  EXPECT_EQ(status, 0);
  // 21 bytes in all: the 12-byte header frame followed by a 9-byte data frame, both released
  // together.
  const Bytes expected = {0xB6, 0x02, 0x00, 0x08, 0x5A, 0xC3, 0x00, 0x01, 0x00, 0x06, 0x00,
                          0x02, 0xB6, 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0xFF};
  EXPECT_EQ(peer->ReceiveAvailable(), expected);
}

// Each round sends a header frame and a data frame, so round r's header carries sequence 2r (0, 2,
// 4), and the peer's reply is numbered to match.
TEST_F(RpcWireTest, SequenceWordsCountFramesOfBothKinds) {
  Open({4});
  for (std::uint32_t round = 0; round < 3; ++round) {
    ASSERT_EQ(RpcCall(handle.get(), 0, 7, ""), 0);
    peer->Send(Reply(4, 2 * round, ~7u, Be32(0)));
    std::int32_t link = 0;
    std::int32_t status = -1;
    ASSERT_EQ(RpcReply(handle.get(), &link, ~7u, "%4", &status), 1);
    const Bytes header = Frame(4, HeaderPayload(2 * round, 1, 7));
    EXPECT_EQ(peer->Receive(16), Join({header, Frame(4, {})})) << "round " << round;
  }
}

// %8 on a double sends its IEEE 754 bits, with 1.0 giving 3F F0 and six zeros. %84 sends the same
// 8 bytes as two 32-bit words, each swapped on its own.
TEST_F(RpcWireTest, ScalarsTravelBigEndian) {
  Open({1});
  const double one = 1.0;
  const std::uint16_t word = 0x1234;
  const std::int64_t wide = 0x0102030405060708;
  const std::uint8_t halves[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  std::uint64_t halvesValue = 0;
  // memcpy fixes the value's bytes in memory as 11 through 88 on any host byte order, which is
  // what the %84 payload is checked against.
  std::memcpy(&halvesValue, halves, sizeof halves);
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, "%8 %2 %8 %84", &one, &word, &wide, &halvesValue), 4);
  ASSERT_EQ(RpcFlush(handle.get()), 0);
  const Bytes payload = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 1, 2, 3, 4, 5, 6, 7, 8,
                         // each 32-bit half big-endian, the lower-address half first
                         0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
  // 12 bytes for the header frame, 4 for the data frame's framing, and 26 bytes of payload (8 + 2
  // + 8 + 8).
  EXPECT_EQ(peer->Receive(12 + 4 + payload.size()), Join({Frame(1, HeaderPayload(0, 1, 9)), Frame(1, payload)}));
}

// Each %a item takes a count and a pointer and sends the count first as four big-endian bytes; -2
// as an int16 goes out as FF FE. A zero count with a null pointer is accepted and sends only the
// count 0.
TEST_F(RpcWireTest, ArraysCarryTheirCountFirst) {
  Open({3});
  const std::int16_t samples[] = {1, -2, 0x7FFF};
  const std::int16_t* data = samples;
  const std::int32_t count = 3;
  const char* none = nullptr;
  const std::int32_t zero = 0;
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, "%a2 %a1", &count, &data, &zero, &none), 4);
  ASSERT_EQ(RpcFlush(handle.get()), 0);
  const Bytes payload = {0, 0, 0, 3, 0x00, 0x01, 0xFF, 0xFE, 0x7F, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(peer->Receive(12 + 4 + payload.size()), Join({Frame(3, HeaderPayload(0, 1, 9)), Frame(3, payload)}));
}

// 32763 bytes plus the 4-byte count make a 32767-byte data payload, which still goes through.
TEST_F(RpcWireTest, LargestFrameGoesThroughTheSmallBuffer) {
  Open({6});
  Bytes block(32763);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  const std::uint8_t* data = block.data();
  const auto count = static_cast<std::int32_t>(block.size());
  ASSERT_EQ(RpcCall(handle.get(), 0, 9, "%a1", &count, &data), 2);
  ASSERT_EQ(RpcFlush(handle.get()), 0);
  const Bytes expected = Join({Frame(6, HeaderPayload(0, 1, 9)), Frame(6, Join({Be32(32763), block}))});
  EXPECT_EQ(peer->Receive(expected.size()), expected);

  // One more element would make 32768 bytes of payload, which is refused through RpcCall and also
  // when a frame header of that size is requested directly.
  const std::int32_t tooMany = 32764;
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, "%a1", &tooMany, &data), kRpcSizeNotSupported);
  EXPECT_EQ(RpcWriteFrameHeader(handle.get(), 0, 32768), kRpcSizeNotSupported);
}

// With kRpcFlagNoIo set, RpcCall and RpcReply both return 0, status keeps its 77, nothing is
// buffered and nothing reaches the peer.
TEST_F(RpcWireTest, NoIoFlagSendsNothing) {
  Open({1});
  ASSERT_EQ(RpcSetFlags(handle.get(), kRpcFlagNoIo), 0);
  const std::int32_t value = 5;
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, "%4", &value), 0);
  std::int32_t link = 0;
  std::int32_t status = 77;
  EXPECT_EQ(RpcReply(handle.get(), &link, ~9u, "%4", &status), 0);
  EXPECT_EQ(status, 77);
  EXPECT_EQ(handle->links[0]->connection->outputFill, 0);
  EXPECT_TRUE(peer->ReceiveAvailable().empty());
}

}  // namespace
}  // namespace qarn::test
