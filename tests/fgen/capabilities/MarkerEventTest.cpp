// What the marker and the event do beyond a plain setting: a channel sent as
// its index and read back as a name, and marker positions inside the
// generation wrap.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CapabilityFixtures.h"
#include "emulator/wire/FunctionIds.h"
#include "fgen/interfaces/LibFgenEvent.h"
#include "fgen/interfaces/LibFgenMarker.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Ids that the marker position tests expect in the card's request log. The first three come from
// the emulator's named generation-control ids. The last two are the position put and get.
constexpr std::uint32_t kQueryGenerating = emu::fid::kGenerationState;
constexpr std::uint32_t kAbort = emu::fid::kAbortGeneration;
constexpr std::uint32_t kInitiate = emu::fid::kInitiateGeneration;
constexpr std::uint32_t kPutPosition = 0x60059;
constexpr std::uint32_t kGetPosition = 0x6005A;

// The two settings whose value is a channel: get and put through the
// driver, and the card's setting behind them.
struct ChannelSetting {
  // Written straight into the emulated card's settings, so a test can make the card answer with
  // any raw index.
  const char* key;
  // Reads the setting as a channel name; put sends a name, which the driver turns into an index
  // for the card.
  std::function<LinkStatus(LibFgen&, std::string*)> get;
  std::function<LinkStatus(LibFgen&, std::string_view)> put;
};

// Both rows go through the same tests, so a channel-valued setting added here gets the same index
// and name checks.
const ChannelSetting kChannelSettings[] = {
    {"Marker.Source", [](LibFgen& lib, std::string* val) { return lib.Marker->get_Source(val); },
     [](LibFgen& lib, std::string_view val) { return lib.Marker->put_Source(val); }},
    {"Event.SourceChannel", [](LibFgen& lib, std::string* val) { return lib.Event->get_SourceChannel(val); },
     [](LibFgen& lib, std::string_view val) { return lib.Event->put_SourceChannel(val); }},
};

using ChannelSettingOnCard = test::OnCard;

// The card keeps a channel as an integer index. None of 0, 9 or -1 names a channel, so each get
// must fail with kIviUnknownChannelName and leave the output string at "kept".
TEST_F(ChannelSettingOnCard, AnIndexOutsideTheTableIsAnUnknownChannel) {
  for (const ChannelSetting& setting : kChannelSettings) {
    for (const std::int32_t index : {0, 9, -1}) {
      mainframe_.WithCard(test::kSlot,
                          [&](emu::CardState& card) { card.settings.Set(setting.key, 0, emu::Item::Int32(index)); });
      std::string name = "kept";
      // The streamed key and index show which row and value failed.
      EXPECT_EQ(StatusOf([&] { return setting.get(lib_, &name); }), kIviUnknownChannelName) << setting.key << index;
      EXPECT_EQ(name, "kept");
    }
  }
  // A failed read does not overwrite the event's cached channel, which stays at its "CH1" default.
  EXPECT_EQ(Caches().eventSourceChannel, "CH1");
}

// "CH9" is rejected by the driver's name check for both settings, so the request log must stay
// empty.
TEST_F(ChannelSettingOnCard, AnUnknownNameIsRefusedBeforeAnythingIsSent) {
  for (const ChannelSetting& setting : kChannelSettings) {
    EXPECT_EQ(StatusOf([&] { return setting.put(lib_, "CH9"); }), kIviUnknownChannelName) << setting.key;
  }
  EXPECT_THAT(Ids(), IsEmpty());
  EXPECT_EQ(Caches().eventSourceChannel, "CH9") << "the event's cache takes the name first";
}

// Puts 1003 so the cache holds a known value. It then faults 0x6006C, the Event.Destination get id
// in the setting table, so the card's answer fails to decode. The get must return kRpcDecodeFailed
// and leave both the output (7) and the cache (1003) unchanged.
TEST_F(ChannelSettingOnCard, AFailedEventReadKeepsTheCacheAndThrows) {
  ASSERT_EQ(lib_.Event->put_Destination(1003), kSuccess);
  mainframe_.FaultFunction(0x6006C, {emu::FaultKind::kBadMarker, std::nullopt});
  std::int32_t destination = 7;
  EXPECT_EQ(StatusOf([&] { return lib_.Event->get_Destination(&destination); }), kRpcDecodeFailed);
  EXPECT_EQ(destination, 7);
  EXPECT_EQ(Caches().eventDestination, 1003);
}

// Whether the card generates before the put, the position to set, the request ids the put must
// produce in order, and the status it must return.
struct PositionCase {
  const char* name;
  bool generating;
  std::int32_t position;
  std::vector<std::uint32_t> requests;
  LinkStatus status;
};

// Adds a helper that gives put_Position and get_Position a real waveform handle on the emulated
// card.
class MarkerPosition : public test::OnCard, public ::testing::WithParamInterface<PositionCase> {
 protected:
  // A committed waveform of 100 samples on the card.
  std::int32_t MakeWaveform() {
    // Allocates 100 samples, commits them and returns the handle that Commit yields.
    return mainframe_.WithCard(
        test::kSlot, [](emu::CardState& card) { return card.waveforms.Commit(card.waveforms.Allocate(100)); });
  }
};

// While generating, the put must query the state, abort, write and initiate again; while stopped,
// it only queries and writes.
TEST_P(MarkerPosition, IsSetWithTheCardStoppedAndRestartedOnlyWhenItGenerated) {
  const PositionCase& c = GetParam();
  const std::int32_t handle = MakeWaveform();
  mainframe_.SetGenerating(test::kSlot, c.generating);
  EXPECT_EQ(StatusOf([&] { return lib_.Marker->put_Position(handle, c.position); }), c.status);
  EXPECT_THAT(Ids(), ElementsAreArray(c.requests));
  // A failure leaves a card that was stopped for the change stopped.
  EXPECT_EQ(mainframe_.Generating(test::kSlot), c.generating && c.status == kSuccess);

  // Restores the generation state, which a refused put left stopped, and clears the log so the
  // get's requests are counted alone.
  mainframe_.SetGenerating(test::kSlot, c.generating);
  mainframe_.ClearLog();
  std::int32_t position = -1;
  ASSERT_EQ(lib_.Marker->get_Position(handle, &position), kSuccess);
  // A refused put leaves the position at 0, so the get then reads 0.
  EXPECT_EQ(position, c.status == kSuccess ? c.position : 0);
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  // The get follows the put's pattern: four requests when generating and two when stopped, with
  // the position get third or second.
  ASSERT_EQ(requests.size(), c.generating ? 4u : 2u);
  EXPECT_EQ(requests[c.generating ? 2 : 1].functionId, kGetPosition);
}

// Position 10 while generating succeeds and restarts the card. Position 99 while stopped succeeds
// with no abort. Position 100 on the 100-sample waveform is refused with kCardInvalidValue, and
// kInitiate is missing from its expected ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerPosition,
    ::testing::Values(
        PositionCase{"Generating", true, 10, {kQueryGenerating, kAbort, kPutPosition, kInitiate}, kSuccess},
        PositionCase{"Stopped", false, 99, {kQueryGenerating, kPutPosition}, kSuccess},
        PositionCase{"RefusedByTheCard", true, 100, {kQueryGenerating, kAbort, kPutPosition}, kCardInvalidValue}),
    [](const auto& info) { return std::string(info.param.name); });

using MarkerEventSimulated = test::Simulated;

// In simulation, put_Position only logs the handle. get_Position leaves the output at 12345 and
// logs nothing, but still rejects a null output with kIviNullPointer.
TEST_F(MarkerEventSimulated, PositionsTraceTheHandleAndLeaveTheOutputAlone) {
  EXPECT_EQ(lib_.Marker->put_Position(7, 12), kSuccess);
  EXPECT_EQ(TraceOf("ImpFgenMarker::put_Position"), "Handle = 7");
  std::int32_t position = 12345;
  EXPECT_EQ(lib_.Marker->get_Position(7, &position), kSuccess);
  EXPECT_EQ(position, 12345);
  EXPECT_EQ(TraceOf("ImpFgenMarker::get_Position"), "");
  EXPECT_EQ(StatusOf([&] { return lib_.Marker->get_Position(7, nullptr); }), kIviNullPointer);
}

// Each output starts at a value other than its expected default (0 against 1000, -1 against 0, 0
// against 1000), so a getter that wrote nothing would fail.
TEST_F(MarkerEventSimulated, TheEventStartsFromItsDefaults) {
  std::string channel;
  std::int32_t source = 0;
  std::int32_t destination = -1;
  std::int32_t slope = 0;
  ASSERT_EQ(lib_.Event->get_SourceChannel(&channel), kSuccess);
  ASSERT_EQ(lib_.Event->get_Source(&source), kSuccess);
  ASSERT_EQ(lib_.Event->get_Destination(&destination), kSuccess);
  ASSERT_EQ(lib_.Event->get_Slope(&slope), kSuccess);
  EXPECT_EQ(channel, "CH1");
  EXPECT_EQ(source, 1000);
  EXPECT_EQ(destination, 0);
  EXPECT_EQ(slope, 1000);
}

}  // namespace
}  // namespace qarn::test
