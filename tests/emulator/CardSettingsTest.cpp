// Settings served from data rows, as the capability groups add them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RawClient.h"
#include "emulator/Mainframe.h"
#include "emulator/wire/FunctionIds.h"
#include "emulator/wire/Status.h"

namespace qarn::test {

using namespace emu;
namespace {

using test::RawClient;
using ::testing::IsEmpty;

// These are the ids of the per-channel Output.Enabled row. A put sends a 4-byte channel and a
// 1-byte value, and a get sends the channel and replies with the status and one byte.
constexpr std::uint32_t kPutEnabled = 0x60002;
constexpr std::uint32_t kGetEnabled = 0x60003;
// A card-wide row on ids no card function uses.
constexpr std::uint32_t kPutRate = 0x6F035;
constexpr std::uint32_t kGetRate = 0x6F036;

// Narrows each int to a byte, so the lists can be written as plain numbers.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// Output.Enabled (0x60002, 0x60003) is a row of the card's own output group.
CardFunctions WithRows() {
  CardFunctions card = DefaultCardFunctions();
  // Adds a card-wide row with an 8-byte value format, defaulting to 0.5. It is written on kPutRate
  // and read on kGetRate.
  card.AddSetting({kPutRate, kGetRate, "Probe.Rate", "%8", SettingScope::kCardWide, Item::Double(0.5)});
  return card;
}

class CardSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { mainframe_.Start(); }
  void TearDown() override { EXPECT_THAT(mainframe_.Violations(), IsEmpty()); }

  // Slot 3 holds a model that the tests below treat as having channels 1 to 4, and its function
  // table includes the extra row.
  Mainframe mainframe_{{.cards = {{3, "mq5400_7104"}}, .cardFunctions = WithRows()}};
};

TEST_F(CardSettingsTest, PerChannelRowReadsBackWhatWasWritten) {
  RawClient client(mainframe_.Host());
  // A fresh per-channel setting reads false. The request data is only the channel number, here 2.
  EXPECT_FALSE(client.Call(3, kGetEnabled, "%4 %1", Bytes({0, 0, 0, 2}))[1].AsBool());
  // Writing 0xFF enables channel 2. The first reply item is the status.
  EXPECT_EQ(client.Call(3, kPutEnabled, "%4", Bytes({0, 0, 0, 2, 0xFF}))[0].AsInt32(), status::kSuccess);
  EXPECT_EQ(client.Call(3, kGetEnabled, "%4 %1", Bytes({0, 0, 0, 2}))[1].AsByte(), 0xFF);
  // Channels keep separate values, so channel 1 is still off after channel 2 was written.
  EXPECT_FALSE(client.Call(3, kGetEnabled, "%4 %1", Bytes({0, 0, 0, 1}))[1].AsBool()) << "other channel";
  // Setting reads the emulator's stored value directly, without going over the wire.
  EXPECT_TRUE(mainframe_.Setting(3, "Output.Enabled", 2).AsBool());
}

TEST_F(CardSettingsTest, ChannelOutsideTheCardGetsAStatusWithACompleteReply) {
  RawClient client(mainframe_.Host());
  // Channels 0 and 5 and the all-ones word, -1 as a signed 32-bit value, all lie outside 1 to 4.
  for (const auto& channel : {Bytes({0, 0, 0, 0}), Bytes({0, 0, 0, 5}), Bytes({0xFF, 0xFF, 0xFF, 0xFF})}) {
    // Exchange returns the raw reply data, so this checks the whole 5-byte reply. A bad channel
    // still gets the value byte of the "%4 %1" reply, not the status alone.
    EXPECT_EQ(client.Exchange(3, kGetEnabled, channel).data, Bytes({0x80, 0x06, 0x80, 0x04, 0}));
    auto put = channel;
    put.push_back(0xFF);
    // A put to the same channels is refused with kUnknownChannel.
    EXPECT_EQ(client.Call(3, kPutEnabled, "%4", put)[0].AsInt32(), status::kUnknownChannel);
  }
}

TEST_F(CardSettingsTest, CardWideRowAndResetToDefaults) {
  RawClient client(mainframe_.Host());
  // Before any put, the card-wide row reads its registered default.
  EXPECT_EQ(client.Call(3, kGetRate, "%4 %8")[1].AsDouble(), 0.5);
  EXPECT_EQ(client.Call(3, kPutRate, "%4", Bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}))[0].AsInt32(), status::kSuccess);
  EXPECT_EQ(client.Call(3, kGetRate, "%4 %8")[1].AsDouble(), 1.0);
  // This writes 1 rather than 0xFF. The next check shows the stored boolean reads back as 0xFF.
  client.Call(3, kPutEnabled, "%4", Bytes({0, 0, 0, 4, 1}));
  EXPECT_EQ(client.Call(3, kGetEnabled, "%4 %1", Bytes({0, 0, 0, 4}))[1].AsByte(), 0xFF) << "booleans read 0xFF";
  // kReset returns both the card-wide row and the per-channel row to their defaults, as the two
  // checks after it show.
  client.Exchange(3, fid::kReset);
  EXPECT_EQ(mainframe_.Setting(3, "Probe.Rate").AsDouble(), 0.5);
  EXPECT_FALSE(mainframe_.Setting(3, "Output.Enabled", 4).AsBool());
}

TEST_F(CardSettingsTest, DisableTurnsEveryOutputOff) {
  RawClient client(mainframe_.Host());
  for (int channel = 1; channel <= 4; ++channel) {
    // Enables channels 1 to 4, each through its own put.
    client.Call(3, kPutEnabled, "%4", Bytes({0, 0, 0, channel, 0xFF}));
  }
  // kDisable must clear Output.Enabled on every channel, which the loop below checks one by one.
  client.Exchange(3, fid::kDisable);
  for (int channel = 1; channel <= 4; ++channel) {
    EXPECT_FALSE(client.Call(3, kGetEnabled, "%4 %1", Bytes({0, 0, 0, channel}))[1].AsBool()) << channel;
  }
}

TEST(CardFunctionsTest, RegistrationMistakesAreRefused) {
  CardFunctions card = DefaultCardFunctions();
  // kClaim is already a card function, so adding it again is a logic_error, not an
  // invalid_argument.
  EXPECT_THROW(card.Add(fid::kClaim, "", "%4", {}), std::logic_error) << "id taken";
  // An argument format of "%3" is refused. The next case shows that a reply format must begin with
  // the status "%4".
  EXPECT_THROW(card.Add(0x60100, "%3", "%4", {}), std::invalid_argument);
  EXPECT_THROW(card.Add(0x60101, "", "%8", {}), std::invalid_argument) << "reply without status";
  // A setting with 0 for its get id is refused.
  EXPECT_THROW(card.AddSetting({0x60102, 0, "X", "%8", SettingScope::kCardWide, Item::Int32(1)}),
               std::invalid_argument);
  // Output.Enabled already exists as a per-channel row, so a card-wide row with that name
  // conflicts.
  EXPECT_THROW(card.AddSetting({0x60103, 0, "Output.Enabled", "%1", SettingScope::kCardWide, Item::Bool(false)}),
               std::logic_error)
      << "conflicts with the per-channel definition";
}

}  // namespace
}  // namespace qarn::test
