// The emulated mainframe against a raw socket client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "RawClient.h"
#include "emulator/Mainframe.h"
#include "emulator/card/SettingKeys.h"
#include "emulator/wire/Format.h"
#include "emulator/wire/FunctionIds.h"
#include "emulator/wire/ModuleType.h"
#include "emulator/wire/Protocol.h"
#include "emulator/wire/Status.h"

namespace qarn::test {

using namespace emu;
namespace {

using namespace std::chrono_literals;

using test::Eventually;
using test::RawClient;
using test::Reply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a byte vector from int literals, so hex constants in the expectations need no casts.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// Every test starts with a started mainframe holding an mq5400_7108 in slot 2 and an mq5400_7104
// in slot 5. TearDown requires that no protocol violation was recorded, so all traffic in these
// tests must follow the protocol.
class MainframeTest : public ::testing::Test {
 protected:
  void SetUp() override { mainframe_.Start(); }
  void TearDown() override { EXPECT_THAT(mainframe_.Violations(), IsEmpty()); }

  Mainframe mainframe_{{.cards = {{2, "mq5400_7108"}, {5, "mq5400_7104"}}}};
};

TEST_F(MainframeTest, ClaimIsAnsweredWithExactBytesAndLogged) {
  RawClient client(mainframe_.Host());
  // Send uses the client's correct sequence word and always adds a data frame, empty here.
  client.Send(2, fid::kClaim);
  // Header: sequence 0 ^ 0x5AC3, flags 1, NOT 0x7FFF0001; then the status 0.
  EXPECT_EQ(client.ReadBytes(20),
            Bytes({0xB6, 2, 0, 8, 0x5A, 0xC3, 0, 1, 0x80, 0x00, 0xFF, 0xFE, 0xB6, 2, 0, 4, 0, 0, 0, 0}));
  // Requests logs each request with its connection number, counted from 1, plus its channel,
  // function id and payload.
  const auto requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].connection, 1u);
  EXPECT_EQ(requests[0].channel, 2);
  EXPECT_EQ(requests[0].functionId, fid::kClaim);
  EXPECT_THAT(requests[0].payload, IsEmpty());
  // ClaimHolder answers the connection number holding the card, and 0 when no connection holds it.
  EXPECT_EQ(mainframe_.ClaimHolder(2), 1u);
}

// Each reply is two frames, header and data, so the n-th reply on a connection carries the word 2n
// ^ 0x5AC3, whatever the channel.
TEST_F(MainframeTest, ReplySequenceWordsCountFramesSentOnTheConnection) {
  RawClient client(mainframe_.Host());
  EXPECT_EQ(client.Exchange(2, fid::kModuleType).header.sequence, 0x5AC3);  // 0 ^ mask
  EXPECT_EQ(client.Exchange(0, fid::kModuleType).header.sequence, 0x5AC1);  // 2 ^ mask
  EXPECT_EQ(client.Exchange(5, fid::kErrorCount).header.sequence, 0x5AC7);  // 4 ^ mask
  // Another connection counts on its own.
  RawClient other(mainframe_.Host());
  EXPECT_EQ(other.Exchange(2, fid::kModuleType).header.sequence, 0x5AC3);
}

TEST_F(MainframeTest, SlotScanFindsControllerCardsEmptySlotsAndTheEnd) {
  RawClient client(mainframe_.Host());
  std::vector<std::int32_t> types;
  for (int slot = 0; slot <= 13; ++slot) {
    // Slots 0 to 13 are scanned with one module-type call each. The status is success even for an
    // empty slot, and the type sits in the second item.
    const Items reply = client.Call(static_cast<std::uint8_t>(slot), fid::kModuleType, "%4 %4");
    EXPECT_EQ(reply[0].AsInt32(), status::kSuccess) << slot;
    types.push_back(reply[1].AsInt32());
  }
  // Slot 0 reports 0, the occupied slots 2 and 5 report 6, empty slots report -1 and slot 13
  // reports -2.
  EXPECT_THAT(types, ElementsAre(0, -1, 6, -1, -1, 6, -1, -1, -1, -1, -1, -1, -1, -2));
  EXPECT_EQ(client.Call(255, fid::kModuleType, "%4 %4")[1].AsInt32(), module_type::kNoSlot);
}

TEST_F(MainframeTest, UnknownFunctionIdsAreAnsweredWithNotSupported) {
  RawClient client(mainframe_.Host());
  struct Case {
    std::uint8_t channel;
    std::uint32_t functionId;
  };
  // The cases are an undefined id on a card, a claim on slot 0, a claim on the empty slot 3 and a
  // reset on channel 40. Each must get a reply on the same channel, with the complemented function
  // id, flags 1 and the same four data bytes.
  for (const Case& c :
       {Case{2, 0x60999}, Case{5, 0x12345678}, Case{0, fid::kClaim}, Case{3, fid::kClaim}, Case{40, fid::kReset}}) {
    const Reply reply = client.Exchange(c.channel, c.functionId);
    EXPECT_EQ(reply.channel, c.channel);
    EXPECT_EQ(reply.header.functionId, ~c.functionId);
    EXPECT_EQ(reply.header.flags, 1);
    EXPECT_EQ(reply.data, Bytes({0xBA, 0xAD, 0xF0, 0x0D})) << std::hex << c.functionId;
  }
}

TEST_F(MainframeTest, ClaimIsExclusiveUntilTheHolderReleasesOrCloses) {
  RawClient first(mainframe_.Host());
  RawClient second(mainframe_.Host());
  EXPECT_EQ(first.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess);
  // Claiming again from the holding connection still succeeds.
  EXPECT_EQ(first.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess) << "claiming again";
  EXPECT_EQ(second.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kResourceBusy);
  // Another connection cannot release a card it does not hold; it gets kResourceBusy, just as for
  // claiming.
  EXPECT_EQ(second.Call(2, fid::kRelease, "%4")[0].AsInt32(), status::kResourceBusy);
  EXPECT_EQ(second.Call(5, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess) << "other card";
  EXPECT_EQ(mainframe_.ClaimHolder(2), 1u);

  EXPECT_EQ(first.Call(2, fid::kRelease, "%4")[0].AsInt32(), status::kSuccess);
  EXPECT_EQ(second.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess);
  second.Close();
  // Closing drops every claim of that connection, on cards 2 and 5 alike. The check polls through
  // Eventually, since the mainframe notices the close on its own side.
  EXPECT_TRUE(Eventually([&] { return mainframe_.ClaimHolder(2) == 0 && mainframe_.ClaimHolder(5) == 0; }));
  EXPECT_EQ(first.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess);
}

TEST_F(MainframeTest, IdentityTextsCarryTheirNul) {
  RawClient client(mainframe_.Host());
  // Data layout: a 4-byte status of 0, a 4-byte element count of 8, then the seven characters and
  // their NUL.
  EXPECT_EQ(client.Exchange(0, fid::kFirmwareRevision).data,
            Bytes({0, 0, 0, 0, 0, 0, 0, 8, 'A', '.', '0', '2', '.', '0', '7', 0}));
  const Items identity = client.Call(5, fid::kSerialAndModel, "%4 %a1 %a1");
  EXPECT_EQ(identity[1].AsText(), "SN7104-05");
  // "SN7104-05" has 9 characters; the tenth element is the NUL.
  EXPECT_EQ(identity[1].Elements().size(), 10u);
  EXPECT_EQ(identity[2].AsText(), "mq5400-7104");
  EXPECT_EQ(identity[2].Elements().back(), 0u);
}

TEST_F(MainframeTest, ChannelCountFollowsTheModel) {
  RawClient client(mainframe_.Host());
  EXPECT_EQ(client.Call(2, fid::kChannelCount, "%4 %4")[1].AsInt32(), 8);
  EXPECT_EQ(client.Call(5, fid::kChannelCount, "%4 %4")[1].AsInt32(), 4);
}

TEST_F(MainframeTest, InstrumentErrorQueueCountsAndPopsOldestFirst) {
  // The errors are queued from the test side before any client connects.
  mainframe_.PushInstrumentError(2, static_cast<std::int32_t>(0x80068003));
  mainframe_.PushInstrumentError(2, static_cast<std::int32_t>(0x80068007));
  RawClient client(mainframe_.Host());
  // kNextError takes a one-byte request payload. The missing-payload case below shows that sending
  // none is a format violation.
  const std::vector<std::uint8_t> marker{0xFF};
  EXPECT_EQ(client.Call(2, fid::kErrorCount, "%4 %4")[1].AsInt32(), 2);
  EXPECT_EQ(client.Call(2, fid::kNextError, "%4 %4 %4", marker)[2].AsInt32(), static_cast<std::int32_t>(0x80068003));
  EXPECT_EQ(client.Call(2, fid::kNextError, "%4 %4 %4", marker)[2].AsInt32(), static_cast<std::int32_t>(0x80068007));
  // Once the queue is empty, the call still succeeds and answers a code of 0.
  const Items empty = client.Call(2, fid::kNextError, "%4 %4 %4", marker);
  EXPECT_EQ(empty[0].AsInt32(), status::kSuccess);
  EXPECT_EQ(empty[2].AsInt32(), 0);
  EXPECT_EQ(client.Call(2, fid::kErrorCount, "%4 %4")[1].AsInt32(), 0);
}

TEST_F(MainframeTest, GenerationStateFollowsInitiateAbortAndReset) {
  RawClient client(mainframe_.Host());
  EXPECT_FALSE(client.Call(2, fid::kGenerationState, "%4 %1")[1].AsBool());
  client.Exchange(2, fid::kInitiateGeneration);
  EXPECT_TRUE(mainframe_.Generating(2));
  // The generation state is a one-byte flag, 0xFF while generating.
  EXPECT_EQ(client.Call(2, fid::kGenerationState, "%4 %1")[1].AsByte(), 0xFF);
  client.Exchange(2, fid::kAbortGeneration);
  EXPECT_FALSE(mainframe_.Generating(2));
  // The state is set directly here, so that Reset is shown to clear it, not just undo an initiate.
  mainframe_.SetGenerating(2, true);
  client.Exchange(2, fid::kReset);
  EXPECT_FALSE(mainframe_.Generating(2));
}

TEST_F(MainframeTest, SelfTestAndDisable) {
  // WithCard changes the card's state before the client connects, so the replies below reflect
  // those values.
  mainframe_.WithCard(5, [](CardState& card) {
    card.selfTestResult = 3;
    card.selfTestMessage = "Relay K4 stuck.";
    card.settings.Set(setting::kOutputEnabled, 2, Item::Bool(true));
  });
  RawClient client(mainframe_.Host());
  const Items selfTest = client.Call(5, fid::kSelfTest, "%4 %4 %a1");
  EXPECT_EQ(selfTest[1].AsInt32(), 3);
  EXPECT_EQ(selfTest[2].AsText(), "Relay K4 stuck.");
  EXPECT_EQ(client.Call(5, fid::kDisable, "%4")[0].AsInt32(), status::kSuccess);
  // Disable cleared the output-enabled setting that was set on channel 2.
  EXPECT_FALSE(mainframe_.Setting(5, setting::kOutputEnabled, 2).AsBool());
}

// Each case breaks one rule and must still be answered with the expected status, while exactly one
// violation of the expected kind is recorded. A fresh mainframe per case keeps the connection
// number at 1 and the violation list empty.
TEST(ProtocolViolationTest, EachBreachIsRecordedAndStillAnswered) {
  struct Case {
    std::string_view name;
    std::uint16_t sequence;  // XOR-ed with the right word
    std::uint16_t flags;
    std::optional<std::vector<std::uint8_t>> payload;
    std::uint32_t functionId;
    ViolationKind kind;
    std::int32_t status;
  };
  const std::vector<Case> cases{
      {"sequence word", 0x0100, 1, std::vector<std::uint8_t>{}, fid::kClaim, ViolationKind::kSequenceWord,
       status::kSuccess},
      {"flags without data", 0, 0, std::nullopt, fid::kClaim, ViolationKind::kFlags, status::kSuccess},
      {"unknown flag", 0, 3, std::vector<std::uint8_t>{}, fid::kClaim, ViolationKind::kFlags, status::kSuccess},
      {"missing payload", 0, 1, std::vector<std::uint8_t>{}, fid::kNextError, ViolationKind::kRequestFormat,
       status::kBadFormat},
      {"extra payload", 0, 1, std::vector<std::uint8_t>{1}, fid::kClaim, ViolationKind::kRequestFormat,
       status::kBadFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mainframe mainframe({.cards = {{2, "mq5400_7108"}}});
    mainframe.Start();
    RawClient client(mainframe.Host());
    // The sequence offset is XOR-ed onto the correct word for frame 0, so an offset of 0 sends the
    // right word. A nullopt payload sends the header alone.
    client.SendHeader(2, c.functionId, SequenceWord(0) ^ c.sequence, c.flags, c.payload);
    const Reply reply = client.ReadReply();
    Items items;
    std::string error;
    // Only the first 4 data bytes are decoded, because the status leads every reply whatever else
    // follows.
    ASSERT_TRUE(Format("%4").Decode(std::span(reply.data).first(4), items, error));
    EXPECT_EQ(items[0].AsInt32(), c.status);
    const auto violations = mainframe.Violations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].kind, c.kind);
    EXPECT_EQ(violations[0].connection, 1u);
  }
}

TEST(ProtocolViolationTest, BrokenFramingClosesTheConnection) {
  Mainframe mainframe({.cards = {{2, "mq5400_7108"}}});
  mainframe.Start();
  RawClient client(mainframe.Host());
  // 0xB5 is not a frame marker. Framing errors are not answered: the connection is closed and a
  // kFraming violation is recorded.
  client.SendBytes(Bytes({0xB5, 2, 0, 0}));
  EXPECT_TRUE(client.ClosedByPeer());
  ASSERT_EQ(mainframe.Violations().size(), 1u);
  EXPECT_EQ(mainframe.Violations()[0].kind, ViolationKind::kFraming);
}

TEST(ProtocolViolationTest, ShortHeaderFrameIsSkipped) {
  Mainframe mainframe({.cards = {{2, "mq5400_7108"}}});
  mainframe.Start();
  RawClient client(mainframe.Host());
  // A 4-byte payload is too short for the 8-byte message header, so the frame is skipped with a
  // kHeaderLength violation.
  client.SendBytes(EncodeFrame(2, Bytes({0x5A, 0xC3, 0, 1})));
  // The skipped frame still counts: the next request is frame 1.
  client.SendHeader(2, fid::kClaim, SequenceWord(1), 1, std::vector<std::uint8_t>{});
  // The reply to the following request shows that the connection keeps being served.
  EXPECT_EQ(client.ReadReply().header.functionId, ~fid::kClaim);
  ASSERT_EQ(mainframe.Violations().size(), 1u);
  EXPECT_EQ(mainframe.Violations()[0].kind, ViolationKind::kHeaderLength);
}

TEST(MainframeAddressTest, EachMainframeGetsAnAddressOfItsOwn) {
  Mainframe first({.cards = {{1, "mq5400_7108"}}});
  Mainframe second({});
  first.Start();
  second.Start();
  // Each mainframe picks its own loopback address, so two can run in one process.
  EXPECT_NE(first.Host(), second.Host());
  EXPECT_TRUE(std::string_view(first.Host()).starts_with("127."));
  // Binding a host already in use fails at Start with std::system_error.
  Mainframe intruder({.host = first.Host()});
  EXPECT_THROW(intruder.Start(), std::system_error);
  // The wildcard address, an address outside 127.x and a host name are all refused at Start.
  for (const char* host : {"0.0.0.0", "10.1.2.3", "localhost"}) {
    Mainframe outside({.host = host});
    EXPECT_THROW(outside.Start(), std::system_error) << host;
  }
  RawClient client(first.Host());
  EXPECT_EQ(client.Call(1, fid::kModuleType, "%4 %4")[1].AsInt32(), module_type::kFunctionGenerator);
}

TEST(MainframeAddressTest, StopClosesConnectionsAndStartServesAgain) {
  Mainframe mainframe({.cards = {{2, "mq5400_7108"}}});
  mainframe.Start();
  RawClient client(mainframe.Host());
  EXPECT_EQ(client.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess);
  // Stop closes open connections and clears their claims.
  mainframe.Stop();
  EXPECT_TRUE(client.ClosedByPeer());
  EXPECT_EQ(mainframe.ClaimHolder(2), 0u);
  // While stopped, nothing accepts connections on the host.
  EXPECT_THROW(RawClient{mainframe.Host()}, std::system_error);
  mainframe.Start();
  RawClient again(mainframe.Host());
  // After a restart, the same host serves again and the card is free to claim.
  EXPECT_EQ(again.Call(2, fid::kClaim, "%4")[0].AsInt32(), status::kSuccess);
}

TEST(MainframeOptionsTest, RefusesBadCardLists) {
  const std::vector<std::vector<CardSlot>> bad{
      {{2, "mq5400_7999"}}, {{0, "mq5400_7108"}}, {{13, "mq5400_7108"}}, {{2, "mq5400_7108"}, {2, "mq5400_7104"}}};
  // The constructor rejects these lists before any Start.
  for (const auto& cards : bad) EXPECT_THROW(Mainframe({.cards = cards}), std::invalid_argument);
}

}  // namespace
}  // namespace qarn::test
