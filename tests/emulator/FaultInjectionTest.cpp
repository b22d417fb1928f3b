// Every fault injection against a raw client: what arrives instead of the
// normal reply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <functional>
#include <string_view>
#include <system_error>

#include "RawClient.h"
#include "emulator/Mainframe.h"
#include "emulator/wire/Format.h"
#include "emulator/wire/FunctionIds.h"
#include "emulator/wire/Protocol.h"

namespace qarn::test {

using namespace emu;
namespace {

using namespace std::chrono_literals;

using test::RawClient;
using test::Reply;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// This is the length of the reply's first frame, the one carrying the message header. Cases that
// cut the reply or keep only the header measure from it.
constexpr std::size_t kHeaderFrame = 12;

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { mainframe_.Start(); }

  // The first reply of a fresh connection, which is what the faulted reply
  // differs from.
  Bytes NormalReply(std::uint32_t functionId) {
    // A fresh connection, so its first reply has the same sequence as the first reply on each
    // case's new connection.
    RawClient client(mainframe_.Host());
    client.Send(2, functionId);
    const Reply reply = client.ReadReply();
    // Re-encodes the parsed reply as two frames, header then data, giving the exact bytes of an
    // unfaulted reply.
    Bytes bytes = EncodeFrame(reply.channel, EncodeMessageHeader(reply.header));
    const Bytes data = EncodeFrame(reply.channel, reply.data);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  }

  Mainframe mainframe_{{.cards = {{2, "mq5400_7108"}}}};
};

TEST_F(FaultInjectionTest, EachFaultChangesTheReplyBytes) {
  struct Case {
    std::string_view name;
    Fault fault;
    std::uint32_t functionId;
    std::function<void(Bytes&)> change;
  };
  // Each change edits the normal bytes where its fault differs. The second frame starts at
  // kHeaderFrame, so "wrong channel" edits byte 1 of both frames, at offsets 1 and 13.
  const std::vector<Case> cases{
      {"wrong sequence", {FaultKind::kWrongSequence, std::nullopt}, fid::kChannelCount, [](Bytes& b) { b[5] += 1; }},
      {"wrong function id",
       {FaultKind::kWrongFunctionId, 0x60002},
       fid::kChannelCount,
       [](Bytes& b) { b[8] = 0xFF, b[9] = 0xF9, b[10] = 0xFF, b[11] = 0xFD; }},
      {"wrong channel", {FaultKind::kWrongChannel, 7}, fid::kChannelCount, [](Bytes& b) { b[1] = b[13] = 7; }},
      {"header without data",
       {FaultKind::kHeaderWithoutData, std::nullopt},
       fid::kChannelCount,
       [](Bytes& b) { b[7] = 0, b.resize(kHeaderFrame); }},
      {"bad marker", {FaultKind::kBadMarker, std::nullopt}, fid::kChannelCount, [](Bytes& b) { b[0] = 0xB7; }},
      {"bad length", {FaultKind::kBadLength, std::nullopt}, fid::kChannelCount, [](Bytes& b) { b[2] |= 0x80; }},
      {"short data",
       {FaultKind::kShortData, 3},
       fid::kChannelCount,
       [](Bytes& b) { b[15] -= 3, b.erase(b.end() - 3, b.end()); }},
      {"long data",
       {FaultKind::kLongData, std::nullopt},
       fid::kChannelCount,
       [](Bytes& b) { b[15] += 4, b.insert(b.end(), 4, 0); }},
      {"huge array count",
       {FaultKind::kHugeArrayCount, std::nullopt},
       fid::kSerialAndModel,
       [](Bytes& b) {
         // The serial-and-model reply holds two arrays, and both count words are changed, at
         // offsets 20 and 34.
         b[20] = b[34] = 0x7F;
         b[21] = b[22] = b[23] = b[35] = b[36] = b[37] = 0xFF;
       }},
      {"negative array count",
       {FaultKind::kNegativeArrayCount, std::nullopt},
       fid::kSerialAndModel,
       [](Bytes& b) {
         std::fill(b.begin() + 20, b.begin() + 24, 0xFF), std::fill(b.begin() + 34, b.begin() + 38, 0xFF);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected bytes come from a separate connection, made before the fault is armed, so that
    // reply is not the faulted one.
    Bytes expected = NormalReply(c.functionId);
    c.change(expected);
    // Faults only the next reply, which goes to this case's new connection.
    mainframe_.FaultNextReplies(1, c.fault);
    RawClient client(mainframe_.Host());
    client.Send(2, c.functionId);
    EXPECT_EQ(client.ReadBytes(expected.size()), expected);
    // Nothing may follow the faulted reply, such as a second, unfaulted copy.
    EXPECT_TRUE(client.Silent(10ms));
  }
}

TEST_F(FaultInjectionTest, TextsWithoutNul) {
  mainframe_.FaultFunction(fid::kSerialAndModel, {FaultKind::kTextWithoutNul, std::nullopt});
  RawClient client(mainframe_.Host());
  const Reply reply = client.Exchange(2, fid::kSerialAndModel);
  Items items;
  std::string error;
  ASSERT_TRUE(Format("%4 %a1 %a1").Decode(reply.data, items, error)) << error;
  // The serial text arrives as 9 elements whose last is not zero, so it carries no terminating
  // zero.
  EXPECT_EQ(items[1].Elements().size(), 9u);
  EXPECT_NE(items[1].Elements().back(), 0u);
  // The model text is read back whole from its 11 elements.
  EXPECT_EQ(items[2].AsText(), "mq5400-7108");
  EXPECT_EQ(items[2].Elements().size(), 11u);
}

TEST_F(FaultInjectionTest, DroppedReplyLeavesTheSequenceCountAlone) {
  mainframe_.FaultNextReplies(1, {FaultKind::kDrop, std::nullopt});
  RawClient client(mainframe_.Host());
  client.Send(2, fid::kChannelCount);
  // Waits until the mainframe holds the request, so the silence after it is a dropped reply and
  // not one still on its way.
  ASSERT_TRUE(mainframe_.WaitForRequests(1, kPatience));
  EXPECT_TRUE(client.Silent(100ms));
  EXPECT_EQ(mainframe_.Requests().size(), 1u);
  // The next reply on this connection carries sequence word 0, as if the dropped reply had never
  // been sent.
  EXPECT_EQ(client.Exchange(2, fid::kChannelCount).header.sequence, SequenceWord(0));
}

// A delayed reply comes, no sooner than its delay (a lower bound: load only
// adds to it). Only the faulted function is late: under a delay that
// outlasts the test, its replies stay away on every connection while
// another function is answered.
TEST_F(FaultInjectionTest, DelayedReplyComesLate) {
  mainframe_.FaultFunction(fid::kChannelCount, {FaultKind::kDelay, 150});
  RawClient client(mainframe_.Host());
  const auto start = std::chrono::steady_clock::now();
  // A reply's function id is the bitwise complement of the request's id.
  EXPECT_EQ(client.Exchange(2, fid::kChannelCount).header.functionId, ~fid::kChannelCount);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);

  mainframe_.ClearFaults();
  // An hour's delay, far past the test's end, so no reply to kChannelCount can arrive during it.
  mainframe_.FaultFunction(fid::kChannelCount, {FaultKind::kDelay, 3'600'000});
  client.Send(2, fid::kChannelCount);
  RawClient other(mainframe_.Host());
  // Another function on another connection is still answered at once.
  EXPECT_EQ(other.Exchange(2, fid::kModuleType).header.functionId, ~fid::kModuleType);
  other.Send(2, fid::kChannelCount);
  EXPECT_TRUE(other.Silent(100ms));
  EXPECT_TRUE(client.Silent(100ms));
}

TEST_F(FaultInjectionTest, SplitReplyArrivesByteByByte) {
  const Bytes expected = NormalReply(fid::kModuleType);
  mainframe_.FaultNextReplies(1, {FaultKind::kSplitBytes, 5000});
  RawClient client(mainframe_.Host());
  client.Send(2, fid::kModuleType);
  Bytes received;
  int reads = 0;
  while (received.size() < expected.size()) {
    // Reads with no wait. An empty read then waits up to kPatience for more, and only reads that
    // returned bytes are counted.
    const Bytes part = client.ReadBytes(expected.size() - received.size(), 0ms);
    if (part.empty()) {
      // Silent returning true here would mean the split reply stalled.
      ASSERT_FALSE(client.Silent(kPatience));
      continue;
    }
    received.insert(received.end(), part.begin(), part.end());
    ++reads;
  }
  EXPECT_EQ(received, expected);
  // At least four reads with bytes show that the reply did not come in one piece.
  EXPECT_GE(reads, 4);
}

TEST_F(FaultInjectionTest, CoalescedReplyWaitsForTheNextOne) {
  mainframe_.FaultNextReplies(1, {FaultKind::kCoalesce, 5000});
  RawClient client(mainframe_.Host());
  client.Send(2, fid::kChannelCount);
  // The held reply goes out with the next one, so nothing arrives before the second request.
  EXPECT_TRUE(client.Silent(100ms));
  client.Send(2, fid::kModuleType);
  // Both replies arrive, in request order.
  EXPECT_EQ(client.ReadReply().header.functionId, ~fid::kChannelCount);
  EXPECT_EQ(client.ReadReply().header.functionId, ~fid::kModuleType);
}

TEST_F(FaultInjectionTest, CoalescedReplyGoesOutAloneAfterItsHoldTime) {
  // With a 50 ms hold and no further request, the reply is sent alone once the hold ends.
  mainframe_.FaultNextReplies(1, {FaultKind::kCoalesce, 50});
  RawClient client(mainframe_.Host());
  client.Send(2, fid::kChannelCount);
  EXPECT_EQ(client.ReadReply().header.functionId, ~fid::kChannelCount);
}

TEST_F(FaultInjectionTest, ConnectionClosedMidFrame) {
  Bytes normal = NormalReply(fid::kSerialAndModel);
  normal[5] = SequenceWord(2) & 0xFF;  // the second reply on its connection
  RawClient client(mainframe_.Host());
  EXPECT_EQ(client.Call(2, fid::kClaim, "%4")[0].AsInt32(), 0);
  mainframe_.FaultNextReplies(1, {FaultKind::kCloseMidFrame, std::nullopt});
  client.Send(2, fid::kSerialAndModel);
  // The emulator sends the header frame and half the data frame, rounded down, then closes. A
  // 40-byte reply, for example, is cut at 12 + 14 = 26.
  const std::size_t cut = kHeaderFrame + (normal.size() - kHeaderFrame) / 2;
  EXPECT_EQ(client.ReadBytes(normal.size()), Bytes(normal.begin(), normal.begin() + cut));
  EXPECT_TRUE(client.ClosedByPeer());
  // Eventually retries, because the emulator releases the claim only after it notices the close.
  EXPECT_TRUE(test::Eventually([&] { return mainframe_.ClaimHolder(2) == 0; }))
      << "a closed connection gives up its claims";
}

TEST_F(FaultInjectionTest, StoppedReadingLeavesRequestsUnanswered) {
  // After this one reply the mainframe stops reading the connection, so the second request is
  // never taken in.
  mainframe_.FaultNextReplies(1, {FaultKind::kStopReading, std::nullopt});
  RawClient client(mainframe_.Host());
  client.Exchange(2, fid::kChannelCount);
  client.Send(2, fid::kChannelCount);
  EXPECT_TRUE(client.Silent(100ms));
  EXPECT_FALSE(mainframe_.WaitForRequests(2, 10ms));
  // The connection stays open even though it is no longer read.
  EXPECT_EQ(mainframe_.ConnectionCount(), 1u);
}

TEST(StoppedReadingTest, ClientSendsPileUpInSmallBuffers) {
  // A 4096-byte receive buffer keeps small what the kernel can hold on the mainframe's side.
  Mainframe mainframe({.cards = {{2, "mq5400_7108"}}, .receiveBufferBytes = 4096});
  mainframe.Start();
  mainframe.FaultNextReplies(1, {FaultKind::kStopReading, std::nullopt});
  RawClient client(mainframe.Host());
  client.Exchange(2, fid::kChannelCount);
  const int small = 4096;
  ::setsockopt(client.Fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const Bytes chunk(1024, 0);
  std::size_t sent = 0;
  // Sends without blocking until the kernel refuses. Reaching 8 MiB without a refusal fails the
  // test.
  while (sent < (8u << 20)) {
    const ssize_t n = ::send(client.Fd(), chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // EAGAIN shows that the send would block because nothing drains the other side.
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_LT(sent, 8u << 20);
}

TEST_F(FaultInjectionTest, RulesPickTheirReplies) {
  // The rule faults the next two kChannelCount replies and leaves other functions alone. The third
  // kChannelCount reply, the fifth exchange, is normal again.
  mainframe_.InjectFault({{FaultKind::kWrongSequence, std::nullopt}, fid::kChannelCount, 2});
  RawClient client(mainframe_.Host());
  std::vector<bool> wrong;
  for (std::uint32_t functionId :
       {fid::kModuleType, fid::kChannelCount, fid::kModuleType, fid::kChannelCount, fid::kChannelCount}) {
    // The expected sequence word follows the frames this client has sent so far.
    const auto expected = SequenceWord(client.FramesSent());
    wrong.push_back(client.Exchange(2, functionId).header.sequence != expected);
  }
  EXPECT_THAT(wrong, ElementsAre(false, true, false, true, false));
  // ClearFaults also removes the per-function fault just set, so kModuleType is answered normally.
  mainframe_.FaultFunction(fid::kModuleType, {FaultKind::kDrop, std::nullopt});
  mainframe_.ClearFaults();
  EXPECT_EQ(client.Call(2, fid::kModuleType, "%4 %4")[1].AsInt32(), 6);
}

TEST_F(FaultInjectionTest, RefusedConnectionsKeepTheAddress) {
  mainframe_.RefuseConnections(true);
  try {
    RawClient client(mainframe_.Host());
    ADD_FAILURE() << "connected while refusing";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ECONNREFUSED);
  }
  // A second mainframe cannot start on the same host, so refusing connections still keeps the
  // address held.
  Mainframe intruder({.host = mainframe_.Host()});
  EXPECT_THROW(intruder.Start(), std::system_error);
  mainframe_.RefuseConnections(false);
  RawClient client(mainframe_.Host());
  EXPECT_EQ(client.Call(2, fid::kModuleType, "%4 %4")[1].AsInt32(), 6);
}

}  // namespace
}  // namespace qarn::test
