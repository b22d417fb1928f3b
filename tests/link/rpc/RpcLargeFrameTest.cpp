// Frames larger than the 4096-byte buffers: a request leaves byte-exact in
// one send whatever its size, a reply is unpacked whole however it arrives
// and with one receive when it is all there, and the blocks that carry them
// never grow beyond one frame.

#include <sys/ioctl.h>

#include <cstring>
#include <thread>

#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcPeerTest.h"
#include "support/Eventually.h"
#include "support/SocketCallCounter.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;
namespace {

using namespace status;

constexpr std::int32_t kOneFrame = kRpcFrameHeaderSize + kRpcFrameMax;
constexpr std::uint32_t kWrite = 0x60051;
constexpr std::uint32_t kRead = 0x60060;
constexpr std::uint32_t kOther = 0x60011;

// Elements of varied bytes, so that a swapped or shifted byte shows.
// Compared as bytes: some of the patterns are NaNs as doubles.
template <class E>
std::vector<E> Pattern(std::size_t count) {
  std::vector<E> elements(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t bits = (i + 1) * 0x9E3779B97F4A7C15ull;
    std::memcpy(&elements[i], &bits, sizeof(E));
  }
  return elements;
}

template <class E>
Bytes BytesOf(const E* elements, std::size_t count) {
  const auto* memory = reinterpret_cast<const std::uint8_t*>(elements);
  return Bytes(memory, memory + count * sizeof(E));
}

class RpcLargeFrameTest : public RpcPeerTest {
 protected:
  RpcConnection& Connection() const { return *handle->Link(0)->connection; }
  int Socket() const { return Connection().socket.Fd(); }

  void ExpectBlocksWithinOneFrame() const {
    EXPECT_LE(Connection().outputScratch.Capacity(), kOneFrame);
    EXPECT_LE(Connection().input.Capacity(), kOneFrame);
  }

  // The request frames as they must arrive; counts the frames sent so far.
  Bytes Request(std::uint32_t functionId, const Bytes& payload) {
    const Bytes frames = Join({Frame(6, HeaderPayload(framesSent_, 1, functionId)), Frame(6, payload)});
    framesSent_ += 2;
    return frames;
  }

  // One array request, which has to reach the peer byte-exact in one send.
  template <class E>
  void ExpectOneSend(const char* format, std::size_t count, bool halves = false) {
    const std::vector<E> elements = Pattern<E>(count);
    const E* data = elements.data();
    const auto n = static_cast<std::int32_t>(count);
    const qarn::test::SocketCallCounter calls(Socket());
    ASSERT_EQ(RpcCall(handle.get(), 0, kWrite, format, &n, &data), 2);
    ASSERT_EQ(RpcFlush(handle.get()), 0);
    EXPECT_EQ(calls.Sends(), 1) << format << " with " << count;
    const Bytes expected = Request(kWrite, Join({Be32(static_cast<std::uint32_t>(n)), WireElements(elements, halves)}));
    EXPECT_EQ(peer->Receive(expected.size()), expected) << format << " with " << count;
  }

  // A reply of status 0 and the samples, the way a chunk is read back.
  static Bytes SamplesReply(std::uint32_t frameCount, const std::vector<std::int16_t>& samples) {
    const auto count = static_cast<std::uint32_t>(samples.size());
    return Reply(5, frameCount, ~kRead, Join({Be32(0), Be32(count), WireElements(samples)}));
  }

  void ExpectSamplesReply(const std::vector<std::int16_t>& samples) {
    std::int32_t link = 0;
    std::int32_t status = -1;
    std::int32_t count = 0;
    std::int16_t* received = nullptr;
    ASSERT_EQ(RpcReply(handle.get(), &link, ~kRead, "%4 %a2", &status, &count, &received), 3);
    ASSERT_EQ(static_cast<std::size_t>(count), samples.size());
    EXPECT_EQ(BytesOf(received, samples.size()), BytesOf(samples.data(), samples.size()));
    RpcFreeArray(received);
  }

  std::uint32_t framesSent_ = 0;
};

TEST_F(RpcLargeFrameTest, ChunkOfSamplesLeavesByteExactInOneSend) {
  Open({6});
  const std::vector<std::int16_t> samples = Pattern<std::int16_t>(8000);
  const std::int16_t* data = samples.data();
  const std::int32_t allocation = 0x01020304;
  const std::int32_t offset = 16000;
  const std::int32_t count = 8000;
  const qarn::test::SocketCallCounter calls(Socket());
  ASSERT_EQ(RpcCall(handle.get(), 0, kWrite, "%4 %4 %a2", &allocation, &offset, &count, &data), 4);
  // Too large to wait in the buffer: it has already gone, all of it at once.
  EXPECT_EQ(calls.Sends(), 1);
  const Bytes expected = Request(kWrite, Join({Be32(0x01020304), Be32(16000), Be32(8000), WireElements(samples)}));
  EXPECT_EQ(peer->Receive(expected.size()), expected);
  ASSERT_EQ(RpcFlush(handle.get()), 0);
  EXPECT_EQ(calls.Sends(), 1);
  EXPECT_TRUE(peer->ReceiveAvailable(20).empty());
}

TEST_F(RpcLargeFrameTest, ArrayRequestsOfEverySizeLeaveByteExactInOneSend) {
  Open({6});
  // Payloads that fit beside the header frame in the output buffer, that
  // just do not, and up to one whole frame.
  ExpectOneSend<std::int16_t>("%a2", 2037);
  ExpectOneSend<std::int16_t>("%a2", 2038);
  ExpectOneSend<std::int16_t>("%a2", 16381);
  ExpectOneSend<std::uint8_t>("%a1", 4075);
  ExpectOneSend<std::uint8_t>("%a1", 4076);
  ExpectOneSend<std::uint8_t>("%a1", 32763);
  ExpectOneSend<std::uint32_t>("%a4", 8190);
  ExpectOneSend<double>("%a8", 4095);
  ExpectOneSend<std::uint64_t>("%a84", 4095, true);
  EXPECT_TRUE(peer->ReceiveAvailable(20).empty());
  ExpectBlocksWithinOneFrame();
}

TEST_F(RpcLargeFrameTest, BufferedRequestAndMixedLargeRequestLeaveTogetherInOrder) {
  Open({6});
  const std::int32_t small = 7;
  ASSERT_EQ(RpcCall(handle.get(), 0, kOther, "%4", &small), 1);
  const Bytes first = Request(kOther, Be32(7));

  // Byte arrays larger than the buffer between converted items.
  const std::vector<std::uint8_t> bytes = Pattern<std::uint8_t>(5000);
  const std::vector<std::int16_t> words = Pattern<std::int16_t>(3000);
  const std::vector<std::uint8_t> more = Pattern<std::uint8_t>(6000);
  const std::uint8_t* bytesData = bytes.data();
  const std::int16_t* wordsData = words.data();
  const std::uint8_t* moreData = more.data();
  const std::int32_t bytesCount = 5000;
  const std::int32_t wordsCount = 3000;
  const std::int32_t moreCount = 6000;
  const std::int32_t tail = -2;
  const qarn::test::SocketCallCounter calls(Socket());
  ASSERT_EQ(RpcCall(handle.get(), 0, kWrite, "%a1 %a2 %4 %a1", &bytesCount, &bytesData, &wordsCount, &wordsData, &tail,
                    &moreCount, &moreData),
            7);
  EXPECT_EQ(calls.Sends(), 1);
  const Bytes second =
      Request(kWrite, Join({Be32(5000), bytes, Be32(3000), WireElements(words), Be32(0xFFFFFFFE), Be32(6000), more}));
  const Bytes expected = Join({first, second});
  EXPECT_EQ(peer->Receive(expected.size()), expected);
}

// An empty array may come without memory at all: only its count goes out,
// also from a frame too large for the buffer.
TEST_F(RpcLargeFrameTest, EmptyArrayWithoutMemoryInALargeFrameSendsItsCount) {
  Open({6});
  const std::vector<std::uint8_t> bytes = Pattern<std::uint8_t>(5000);
  const std::uint8_t* bytesData = bytes.data();
  const std::uint8_t* noData = nullptr;
  const std::int32_t bytesCount = 5000;
  const std::int32_t none = 0;
  ASSERT_EQ(RpcCall(handle.get(), 0, kWrite, "%a1 %a1", &bytesCount, &bytesData, &none, &noData), 4);
  const Bytes expected = Request(kWrite, Join({Be32(5000), bytes, Be32(0)}));
  EXPECT_EQ(peer->Receive(expected.size()), expected);
}

TEST_F(RpcLargeFrameTest, HeaderFrameThatDoesNotFitSendsTheBufferFirst) {
  Open({6});
  const std::int32_t value = 1;
  // 254 empty requests and one with 8 bytes leave 8 bytes free: too few for
  // a header frame, which then must not be split across two sends.
  Bytes buffered;
  for (int i = 0; i < 254; ++i) {
    ASSERT_EQ(RpcCall(handle.get(), 0, kOther, ""), 0);
    buffered = Join({buffered, Request(kOther, {})});
  }
  ASSERT_EQ(RpcCall(handle.get(), 0, kOther, "%4 %4", &value, &value), 2);
  buffered = Join({buffered, Request(kOther, Join({Be32(1), Be32(1)}))});
  ASSERT_EQ(Connection().outputFill, kRpcBufferSize - 8);

  const qarn::test::SocketCallCounter calls(Socket());
  ASSERT_EQ(RpcCall(handle.get(), 0, kWrite, ""), 0);
  EXPECT_EQ(calls.Sends(), 1);
  EXPECT_EQ(peer->Receive(buffered.size()), buffered);
  EXPECT_TRUE(peer->ReceiveAvailable(20).empty());
  ASSERT_EQ(RpcFlush(handle.get()), 0);
  EXPECT_EQ(calls.Sends(), 2);
  EXPECT_EQ(peer->Receive(16), Request(kWrite, {}));
}

TEST_F(RpcLargeFrameTest, SmallFramesKeepTheSmallBuffers) {
  Open({5});
  for (std::uint32_t round = 0; round < 3; ++round) {
    const std::int32_t value = 9;
    ASSERT_EQ(RpcCall(handle.get(), 0, kRead, "%4", &value), 1);
    peer->Send(Reply(5, 2 * round, ~kRead, Join({Be32(0), Be32(round)})));
    std::int32_t link = 0;
    std::int32_t status = -1;
    std::int32_t got = -1;
    ASSERT_EQ(RpcReply(handle.get(), &link, ~kRead, "%4 %4", &status, &got), 2);
    EXPECT_EQ(got, static_cast<std::int32_t>(round));
  }
  EXPECT_EQ(Connection().outputScratch.Capacity(), 0);
  EXPECT_EQ(Connection().input.Capacity(), kRpcBufferSize);
}

// Waits until the socket holds n unread bytes: then one receive can take them.
bool WaitQueued(int fd, std::size_t n) {
  return Eventually([&] {
    int queued = 0;
    return ::ioctl(fd, FIONREAD, &queued) == 0 && static_cast<std::size_t>(queued) >= n;
  });
}

TEST_F(RpcLargeFrameTest, ReplyThatHasArrivedIsTakenWithOneReceive) {
  Open({5});
  const std::vector<std::int16_t> samples = Pattern<std::int16_t>(8000);
  for (std::uint32_t round = 0; round < 3; ++round) {
    ASSERT_EQ(RpcCall(handle.get(), 0, kRead, ""), 0);
    const Bytes reply = SamplesReply(2 * round, samples);
    peer->Send(reply);
    ASSERT_TRUE(WaitQueued(Socket(), reply.size()));
    const qarn::test::SocketCallCounter calls(Socket());
    ExpectSamplesReply(samples);
    // The first reply finds the small buffer and grows it; later ones fit.
    EXPECT_EQ(calls.Receives(), round == 0 ? 2 : 1) << "round " << round;
  }
  ExpectBlocksWithinOneFrame();
}

// A reply of 8000 samples into an allocated array, then one of 4000 64-bit
// values into the caller's buffer, coming in as a single segment, as single
// bytes, or cut short inside the second reply by a peer that goes away.
enum class Delivery { kOneSegment, kSingleBytes, kCutShort };

struct DeliveryCase {
  const char* name;
  Delivery delivery;
};

void PrintTo(const DeliveryCase& c, std::ostream* out) { *out << c.name; }

class RpcLargeReplyTest : public RpcLargeFrameTest, public ::testing::WithParamInterface<DeliveryCase> {
 protected:
  void SetUp() override {
    RpcLargeFrameTest::SetUp();
    Open({5});
    ASSERT_EQ(RpcCall(handle.get(), 0, kRead, ""), 0);
    ASSERT_EQ(RpcCall(handle.get(), 0, kOther, ""), 0);
    ASSERT_EQ(RpcFlush(handle.get()), 0);
    ASSERT_EQ(peer->Receive(32).size(), 32u);
  }

  void Deliver(const Bytes& wire, std::size_t cut) {
    switch (GetParam().delivery) {
      case Delivery::kOneSegment: peer->Send(wire); break;
      case Delivery::kSingleBytes: peer->SendSlowly(wire, 1, 0); break;
      case Delivery::kCutShort:
        peer->Send(Bytes(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(cut)));
        peer->Close();
        break;
    }
  }
};

TEST_P(RpcLargeReplyTest, ArraysAreUnpackedWhole) {
  const std::vector<std::int16_t> samples = Pattern<std::int16_t>(8000);
  const std::vector<std::int64_t> values = Pattern<std::int64_t>(4000);
  const Bytes first = SamplesReply(0, samples);
  const Bytes second = Reply(5, 2, ~kOther, Join({Be32(4000), WireElements(values)}));
  constexpr std::size_t kArrived = 1000;  // whole values of the second reply before the cut
  Deliver(Join({first, second}), first.size() + 12 + 4 + 4 + kArrived * 8 + 3);

  ExpectSamplesReply(samples);

  std::int32_t link = 0;
  constexpr std::int64_t kUntouched = 0x5A5A5A5A5A5A5A5A;
  std::vector<std::int64_t> buffer(4000, kUntouched);
  std::int64_t* data = buffer.data();
  std::int32_t capacity = 4000;
  const LinkStatus result = RpcReply(handle.get(), &link, ~kOther, "%a8", &capacity, &data);
  if (GetParam().delivery == Delivery::kCutShort) {
    EXPECT_EQ(result, kRpcConnectionLost);
    // What arrived is unpacked; the rest of the caller's buffer is left alone.
    EXPECT_EQ(BytesOf(buffer.data(), kArrived), BytesOf(values.data(), kArrived));
    EXPECT_EQ(std::vector<std::int64_t>(buffer.begin() + kArrived, buffer.end()),
              std::vector<std::int64_t>(4000 - kArrived, kUntouched));
    EXPECT_EQ(RpcReply(handle.get(), &link, ~kOther, "%a8", &capacity, &data), kRpcConnectionLost);
  } else {
    EXPECT_EQ(result, 2);
    EXPECT_EQ(capacity, 4000);
    EXPECT_EQ(BytesOf(buffer.data(), 4000), BytesOf(values.data(), 4000));
    EXPECT_EQ(Connection().bytesLeft, 0);
    EXPECT_EQ(Connection().inputCount, 0);
  }
  ExpectBlocksWithinOneFrame();
}

INSTANTIATE_TEST_SUITE_P(Deliveries, RpcLargeReplyTest,
                         ::testing::Values(DeliveryCase{"OneSegment", Delivery::kOneSegment},
                                           DeliveryCase{"SingleBytes", Delivery::kSingleBytes},
                                           DeliveryCase{"CutShort", Delivery::kCutShort}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qarn::test
