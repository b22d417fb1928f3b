// The implementation root, the member pattern and the inherent capabilities
// against an emulated mainframe over loopback TCP.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FgenTestSupport.h"
#include "emulator/Mainframe.h"
#include "emulator/card/FunctionGroups.h"
#include "emulator/wire/FunctionIds.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Short names for the emulator's function ids, used to compare request logs.
constexpr std::uint32_t kClaim = emu::fid::kClaim;
constexpr std::uint32_t kRelease = emu::fid::kRelease;
constexpr std::uint32_t kChannelCount = emu::fid::kChannelCount;
constexpr std::uint32_t kQueryGenerating = emu::fid::kGenerationState;
constexpr std::uint32_t kAbort = emu::fid::kAbortGeneration;
constexpr std::uint32_t kInitiate = emu::fid::kInitiateGeneration;
constexpr int kSlot = 2;

// Settings on ids no card function uses, served by the emulator's setting
// rows, to drive the member pattern over the wire.
constexpr std::uint32_t kProbePut = 0x6F001;
// Each setting has a put id and a get id, paired in ProbeFunctions.
constexpr std::uint32_t kProbeGet = 0x6F002;
constexpr std::uint32_t kWrappedPut = 0x6F003;
constexpr std::uint32_t kWrappedGet = 0x6F004;
// No setting and no card function answers this id, so the card refuses it and the tests expect
// kNotSupportedOnResource.
constexpr std::uint32_t kUnknownToTheCard = 0x6F0FF;

// The get and put probe rows share the outputSenseEnabled cache, so a put and a later get meet in
// the same entry.
constexpr ChannelMember<bool> kProbeGetRow{"Probe::get", kProbeGet, &FgenCaches::outputSenseEnabled};
constexpr ChannelMember<bool> kProbePutRow{"Probe::put", kProbePut, &FgenCaches::outputSenseEnabled,
                                           kTraceChannelAndValue};
// The trailing true makes a row wrapped: the wrap test shows such a call first queries the
// generation state, aborts if the card is generating, runs, and then initiates again.
constexpr ChannelMember<double> kWrappedGetRow{"Probe::getWrapped", kWrappedGet, &FgenCaches::arbitraryGain,
                                               kTraceChannel, true};
constexpr ChannelMember<double> kWrappedPutRow{"Probe::putWrapped", kWrappedPut, &FgenCaches::arbitraryGain,
                                               kTraceChannelAndValue, true};
// Wrapped, refused by the card and without a cache, to show what a failed wrapped put does to
// generation.
constexpr ChannelMember<double> kFailingWrappedRow{"Probe::failing", kUnknownToTheCard, nullptr, kTraceNone, true};
// Not wrapped and refused by the card; its arbitraryOffset entry must keep its value when the card
// refuses.
constexpr ChannelMember<double> kFailingGetRow{"Probe::failingGet", kUnknownToTheCard, &FgenCaches::arbitraryOffset};

// The default functions plus two per-channel settings: a one-byte flag ("%1") starting false and
// an eight-byte gain ("%8") starting at 0.
emu::CardFunctions ProbeFunctions() {
  emu::CardFunctions functions = emu::DefaultCardFunctions();
  functions.AddSetting(
      {kProbePut, kProbeGet, "Probe.Flag", "%1", emu::SettingScope::kPerChannel, emu::Item::Bool(false)});
  functions.AddSetting(
      {kWrappedPut, kWrappedGet, "Probe.Gain", "%8", emu::SettingScope::kPerChannel, emu::Item::Double(0)});
  return functions;
}

// Slots picks the slot or slots to use ("2", "5", "2,5" or "103"); queryStatus turns on
// QueryInstrStatus.
std::string Options(const std::string& slots = "2", bool queryStatus = false) {
  return std::string("Simulate=False, QueryInstrStatus=") + (queryStatus ? "True" : "False") +
         ", DriverSetup = Slots=(" + slots + ")";
}

class OnEmulator : public ::testing::Test {
 protected:
  // An 8-channel card in slot 2 and a 4-channel card in slot 5; the Slots option decides which one
  // the implementation uses.
  explicit OnEmulator(emu::CardFunctions functions = ProbeFunctions())
      : mainframe_({.cards = {{2, "mq5400_7108"}, {5, "mq5400_7104"}}, .cardFunctions = std::move(functions)}) {
    mainframe_.Start();
  }
  ~OnEmulator() override { EXPECT_THAT(mainframe_.Violations(), IsEmpty()); }

  std::string Resource() const { return "TCPIP0::" + mainframe_.Host() + "::inst0::INSTR"; }
  // Gives the status whether Initialize returns it or throws it.
  LinkStatus Initialize(bool reset = false, const std::string& options = Options()) {
    return StatusOf([&] { return lib_.Initialize(Resource(), false, reset, options); });
  }
  // Clearing the log leaves only the test's own requests in Ids and Requests.
  void InitializeAndClearLog(const std::string& options = Options()) {
    ASSERT_EQ(Initialize(false, options), kSuccess);
    mainframe_.ClearLog();
  }
  // The function ids of the logged requests, in the order they were made.
  std::vector<std::uint32_t> Ids() const { return mainframe_.FunctionIds(); }

  emu::Mainframe mainframe_;
  test::FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
};

struct InitializeCase {
  const char* name;
  bool reset;
  bool generating;
  // The exact ids Initialize must send, in order.
  std::vector<std::uint32_t> requests;
};

class InitializeSequence : public OnEmulator, public ::testing::WithParamInterface<InitializeCase> {};

TEST_P(InitializeSequence, ClaimsTheCardReadsItsChannelsAndLeavesItGenerating) {
  mainframe_.SetGenerating(kSlot, GetParam().generating);
  ASSERT_EQ(Initialize(GetParam().reset), kSuccess);
  EXPECT_EQ(Ids(), GetParam().requests);
  // Every request of Initialize, including the claim, is addressed to the card's slot.
  for (const emu::RequestRecord& request : mainframe_.Requests()) EXPECT_EQ(request.channel, kSlot);
  EXPECT_TRUE(mainframe_.Generating(kSlot));
  EXPECT_NE(mainframe_.ClaimHolder(kSlot), 0u);
  EXPECT_TRUE(lib_.Initialized.Get());
  EXPECT_EQ(fgen_.State().cardId, 0);
  EXPECT_EQ(fgen_.State().channelTable->size(), 8u);
}

// Initiate follows only when the card was stopped; after a reset, kInitiate follows the query even
// though the card had been generating.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitializeSequence,
    ::testing::Values(InitializeCase{"Stopped", false, false, {kClaim, kChannelCount, kQueryGenerating, kInitiate}},
                      InitializeCase{"AlreadyGenerating", false, true, {kClaim, kChannelCount, kQueryGenerating}},
                      InitializeCase{"WithReset",
                                     true,
                                     true,
                                     {kClaim, kChannelCount, emu::fid::kReset, kQueryGenerating, kInitiate}}),
    [](const auto& info) { return std::string(info.param.name); });

// Slot 5 holds the 4-channel card, so both the channel table and the per-channel caches get 4
// entries.
TEST_F(OnEmulator, TheChannelCountComesFromTheCard) {
  ASSERT_EQ(Initialize(false, Options("5")), kSuccess);
  EXPECT_EQ(fgen_.State().channelTable->size(), 4u);
  EXPECT_EQ(fgen_.State().caches.outputEnabled.size(), 4u);
}

// Close sends two releases: first to the card's slot, then on channel 0.
TEST_F(OnEmulator, CloseReleasesTheCardAndTheController) {
  InitializeAndClearLog();
  EXPECT_EQ(lib_.Close(), kSuccess);
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].functionId, kRelease);
  EXPECT_EQ(requests[0].channel, kSlot);
  EXPECT_EQ(requests[1].functionId, kRelease);
  EXPECT_EQ(requests[1].channel, 0);
  EXPECT_EQ(mainframe_.ClaimHolder(kSlot), 0u);
  EXPECT_FALSE(lib_.Initialized.Get());
  // The card is free again, so a new Initialize succeeds.
  ASSERT_EQ(Initialize(), kSuccess);
}

TEST_F(OnEmulator, AbortAndInitiateStopAndStartTheCard) {
  InitializeAndClearLog();
  EXPECT_EQ(lib_.AbortGeneration(), kSuccess);
  EXPECT_FALSE(mainframe_.Generating(kSlot));
  EXPECT_EQ(lib_.InitiateGeneration(), kSuccess);
  EXPECT_TRUE(mainframe_.Generating(kSlot));
  EXPECT_THAT(Ids(), ElementsAre(kAbort, kInitiate));
  // Not simulating: the caches are the card's business.
  EXPECT_FALSE(fgen_.State().caches.outputEnabled.at("CH1"));
}

// Each payload is the channel index as four big-endian bytes and then the flag as one byte: CH2
// gives 0, 0, 0, 2 and 0xFF for true, CH3 gives 0, 0, 0, 3 and 0x00 for false.
TEST_F(OnEmulator, RowsSendTheIndexAndValueAndReadTheCardsAnswerBack) {
  InitializeAndClearLog();
  const CardAccess card = fgen_.Card();
  EXPECT_EQ(card.Put(kProbePutRow, "CH2", true), kSuccess);
  EXPECT_EQ(card.Put(kProbePutRow, "CH3", false), kSuccess);
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_THAT(requests[0].payload, ElementsAre(0, 0, 0, 2, 0xFF));
  EXPECT_THAT(requests[1].payload, ElementsAre(0, 0, 0, 3, 0x00));
  // The emulator now holds true for channel 2 of the flag setting.
  EXPECT_TRUE(mainframe_.Setting(kSlot, "Probe.Flag", 2).AsBool());

  // The card's answer wins over the cache.
  fgen_.State().caches.outputSenseEnabled["CH2"] = false;
  bool flag = false;
  EXPECT_EQ(card.Get(kProbeGetRow, "CH2", &flag), kSuccess);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(fgen_.State().caches.outputSenseEnabled.at("CH2"));
}

TEST_F(OnEmulator, ANegativeCardStatusLeavesOutputAndCacheAlone) {
  InitializeAndClearLog();
  fgen_.State().caches.arbitraryOffset["CH1"] = 1.5;
  double value = 7.0;
  // Get throws here instead of returning a status; FailureOf catches the record so its code can be
  // read.
  const link::QARNException failure = test::FailureOf([&] { fgen_.Card().Get(kFailingGetRow, "CH1", &value); });
  EXPECT_EQ(failure.code, kNotSupportedOnResource);
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(fgen_.State().caches.arbitraryOffset.at("CH1"), 1.5);
}

TEST_F(OnEmulator, AnUnknownChannelSendsNothing) {
  InitializeAndClearLog(Options("5"));
  // CH5 lies past the 4-channel card, so the name check fails before any request is made.
  EXPECT_EQ(StatusOf([&] { return fgen_.Card().Put(kProbePutRow, "CH5", true); }), kIviUnknownChannelName);
  EXPECT_THAT(Ids(), IsEmpty());
}

TEST_F(OnEmulator, TheWrapStopsAndRestartsOnlyAGeneratingCard) {
  InitializeAndClearLog();
  const CardAccess card = fgen_.Card();
  EXPECT_EQ(card.Put(kWrappedPutRow, "CH1", 0.25), kSuccess);
  EXPECT_THAT(Ids(), ElementsAre(kQueryGenerating, kAbort, kWrappedPut, kInitiate));
  EXPECT_TRUE(mainframe_.Generating(kSlot));

  // With the card stopped, the wrap only queries the state: no abort, no initiate, and the card
  // stays stopped.
  mainframe_.SetGenerating(kSlot, false);
  mainframe_.ClearLog();
  double gain = 0;
  EXPECT_EQ(card.Get(kWrappedGetRow, "CH1", &gain), kSuccess);
  EXPECT_EQ(gain, 0.25);
  EXPECT_THAT(Ids(), ElementsAre(kQueryGenerating, kWrappedGet));
  EXPECT_FALSE(mainframe_.Generating(kSlot));
}

TEST_F(OnEmulator, AFailingWrappedOperationLeavesTheCardStopped) {
  InitializeAndClearLog();
  // After the refused put no kInitiate follows, so the card stays stopped.
  EXPECT_EQ(StatusOf([&] { return fgen_.Card().Put(kFailingWrappedRow, "CH1", 1.0); }), kNotSupportedOnResource);
  EXPECT_THAT(Ids(), ElementsAre(kQueryGenerating, kAbort, kUnknownToTheCard));
  EXPECT_FALSE(mainframe_.Generating(kSlot));
}

TEST_F(OnEmulator, IdentityAsksTheCardAndTheController) {
  InitializeAndClearLog();
  // The model comes from the card's serial-and-model reply on its slot, the firmware revision from
  // channel 0.
  EXPECT_EQ(lib_.Identity->InstrumentModel.Get(), "mq5400-7108");
  EXPECT_EQ(lib_.Identity->InstrumentFirmwareRevision.Get(), "A.02.07");
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].functionId, emu::fid::kSerialAndModel);
  EXPECT_EQ(requests[0].channel, kSlot);
  EXPECT_EQ(requests[1].functionId, emu::fid::kFirmwareRevision);
  EXPECT_EQ(requests[1].channel, 0);
}

TEST_F(OnEmulator, SelfTestNamesTheSlot) {
  InitializeAndClearLog();
  mainframe_.WithCard(kSlot, [](emu::CardState& card) {
    card.selfTestResult = 3;
    card.selfTestMessage = "DAC 2 out of range";
  });
  std::int32_t result = 0;
  std::string message;
  EXPECT_EQ(lib_.Utility->SelfTest(&result, &message), kSuccess);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(message, "Slot 2: DAC 2 out of range");
}

TEST_F(OnEmulator, ErrorQueryDrainsTheHostQueueThenAsksTheCard) {
  InitializeAndClearLog();
  // An unknown channel name queues a host-side error without sending any request.
  EXPECT_EQ(StatusOf([&] { ChannelIndexFromName(fgen_.State(), "CH9"); }), kIviUnknownChannelName);
  mainframe_.PushInstrumentError(kSlot, kCardInvalidValue);
  std::int32_t code = 0;
  std::string message;
  // The host queue is drained first and without a request; only the next two queries ask the card
  // (kNextError), and once the card has nothing left the code is 0 with "Success.".
  EXPECT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, kIviUnknownChannelName);
  EXPECT_EQ(message, "Unknown channel name.");
  EXPECT_THAT(Ids(), IsEmpty());
  EXPECT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, kCardInvalidValue);
  EXPECT_EQ(message, "Invalid value.");
  EXPECT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message, "Success.");
  EXPECT_THAT(Ids(), ElementsAre(emu::fid::kNextError, emu::fid::kNextError));
}

// The record taken off the queue reaches the caller even when the card has
// errors queued and the session polls for them.
TEST_F(OnEmulator, ErrorQueryHandsOutAQueuedErrorWithoutPolling) {
  // QueryInstrStatus is on, so calls poll the card's error state.
  InitializeAndClearLog(Options("2", true));
  EXPECT_EQ(StatusOf([&] { ChannelIndexFromName(fgen_.State(), "CH9"); }), kIviUnknownChannelName);
  mainframe_.PushInstrumentError(kSlot, kCardInvalidValue);
  std::int32_t code = 0;
  std::string message;
  EXPECT_EQ(StatusOf([&] { return lib_.Utility->ErrorQuery(&code, &message); }), kSuccess);
  EXPECT_EQ(code, kIviUnknownChannelName);
  // The card's error is still queued, so the next call that polls reports kIviInstrumentError.
  EXPECT_EQ(StatusOf([&] { return lib_.AbortGeneration(); }), kIviInstrumentError);
}

// A failed final status poll of Initialize leaves the session open, so that
// the caller can read the card's errors; the card stays claimed.
TEST_F(OnEmulator, InitializeFailingItsInstrumentStatusPollStaysOpenForErrorQuery) {
  // Two card errors are queued before Initialize, so its final status poll fails.
  mainframe_.PushInstrumentError(kSlot, kCardInvalidValue);
  mainframe_.PushInstrumentError(kSlot, kNotSupportedOnResource);
  EXPECT_EQ(Initialize(false, Options("2", true)), kIviInstrumentError);
  EXPECT_TRUE(fgen_.State().IsInitialized());
  EXPECT_NE(mainframe_.ClaimHolder(kSlot), 0u);
  std::int32_t code = 0;
  std::string message;
  // The card's errors come out in the order they were pushed, followed by 0.
  for (const LinkStatus expected : {kCardInvalidValue, kNotSupportedOnResource, kSuccess}) {
    EXPECT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
    EXPECT_EQ(code, expected);
  }
  EXPECT_EQ(lib_.Close(), kSuccess);
  EXPECT_EQ(mainframe_.ClaimHolder(kSlot), 0u);
  EXPECT_EQ(Initialize(false, Options("2", true)), kSuccess);
}

// Any other failure of Initialize releases the card and uninitialises.
TEST_F(OnEmulator, InitializeFailingOnTheCardReleasesIt) {
  // A header-only reply to the generation query fails Initialize at a step other than the status
  // poll, so the card must be released.
  mainframe_.FaultFunction(kQueryGenerating, {emu::FaultKind::kHeaderWithoutData});
  EXPECT_EQ(Initialize(), kRpcArgumentMismatch);
  EXPECT_FALSE(lib_.Initialized.Get());
  EXPECT_EQ(mainframe_.ClaimHolder(kSlot), 0u);
  mainframe_.ClearFaults();
  EXPECT_EQ(Initialize(), kSuccess);
}

TEST_F(OnEmulator, ResetAndDisableReachTheCard) {
  InitializeAndClearLog();
  // Disable and Reset each send one request and update the caches: Disable clears outputEnabled,
  // Reset puts triggerSource at 1000.
  fgen_.State().caches.outputEnabled["CH1"] = true;
  EXPECT_EQ(lib_.Utility->Disable(), kSuccess);
  EXPECT_FALSE(fgen_.State().caches.outputEnabled.at("CH1"));
  fgen_.State().caches.triggerSource["CH1"] = 3;
  EXPECT_EQ(lib_.Utility->Reset(), kSuccess);
  EXPECT_EQ(fgen_.State().caches.triggerSource.at("CH1"), 1000);
  EXPECT_THAT(Ids(), ElementsAre(emu::fid::kDisable, emu::fid::kReset));
}

// A refused connection leaves no module in the connection manager, so a later Initialize can
// connect once connections are accepted again.
TEST_F(OnEmulator, ARefusedConnectionFailsInitializeCleanly) {
  mainframe_.RefuseConnections(true);
  EXPECT_EQ(Initialize(), kUnableToConnect);
  EXPECT_FALSE(lib_.Initialized.Get());
  EXPECT_TRUE(fgen_.session.GetConnectionManager().GetModules().empty());
  mainframe_.RefuseConnections(false);
  EXPECT_EQ(Initialize(), kSuccess);
}

TEST_F(OnEmulator, TwoFunctionGeneratorCardsAreRefusedAndReleased) {
  // Two function generator cards in the Slots list give kOneSlotOnly, and neither slot is left
  // claimed.
  EXPECT_EQ(Initialize(false, Options("2,5")), kOneSlotOnly);
  EXPECT_FALSE(lib_.Initialized.Get());
  EXPECT_EQ(mainframe_.ClaimHolder(2), 0u);
  EXPECT_EQ(mainframe_.ClaimHolder(5), 0u);
}

// Two mainframes, the card in slot 3 of the second: only that mainframe's
// controller has a record and is asked for the firmware revision, and the
// self-test names the card by its slot number (100 times the mainframe's
// position plus the slot).
TEST(TwoMainframes, TheCardsControllerAnswersAndTheSelfTestNamesTheFullSlot) {
  // The first mainframe has no cards, so only its position in the resource list matters.
  emu::Mainframe first({.cards = {}, .firmwareRevision = "A.01.00"});
  emu::Mainframe second({.cards = {{3, "mq5400_7104"}}, .firmwareRevision = "B.02.00"});
  first.Start();
  second.Start();
  test::FgenSession fgen;
  LibFgen& lib = fgen.imp;
  const std::string resource =
      "TCPIP0::" + first.Host() + "::inst0::INSTR, TCPIP0::" + second.Host() + "::inst0::INSTR";
  // Positions count from 0, so slot 3 on the second resource gives 1 times 100 plus 3, which is
  // 103.
  ASSERT_EQ(StatusOf([&] { return lib.Initialize(resource, false, false, Options("103")); }), kSuccess);
  EXPECT_EQ(fgen.State().channelTable->size(), 4u);
  first.ClearLog();
  second.ClearLog();

  // Only the second mainframe is asked, and it gets the single request.
  EXPECT_EQ(lib.Identity->InstrumentFirmwareRevision.Get(), "B.02.00");
  EXPECT_THAT(first.FunctionIds(), IsEmpty());
  EXPECT_THAT(second.FunctionIds(), ElementsAre(emu::fid::kFirmwareRevision));

  second.WithCard(3, [](emu::CardState& card) { card.selfTestMessage = "all good"; });
  std::int32_t result = -1;
  std::string message;
  EXPECT_EQ(lib.Utility->SelfTest(&result, &message), kSuccess);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(message, "Slot 103: all good");
  EXPECT_EQ(lib.Close(), kSuccess);
  EXPECT_THAT(first.Violations(), IsEmpty());
  EXPECT_THAT(second.Violations(), IsEmpty());
}

// A card that reports a failing result without a message: the result code
// still reaches the caller.
class SelfTestWithoutMessage : public OnEmulator {
 protected:
  // A minimal set: the generation functions, claim and release answering 0, and a self-test reply
  // with status 0, result 7 and an empty message array.
  static emu::CardFunctions Functions() {
    emu::CardFunctions functions;
    emu::RegisterGenerationFunctions(functions);
    const auto ok = [](emu::CardState&, const emu::Call&) { return emu::Items{emu::Item::Int32(0)}; };
    functions.Add(emu::fid::kClaim, "", "%4", ok);
    functions.Add(emu::fid::kRelease, "", "%4", ok);
    functions.Add(emu::fid::kSelfTest, "", "%4 %4 %a1", [](emu::CardState&, const emu::Call&) {
      return emu::Items{emu::Item::Int32(0), emu::Item::Int32(7), emu::Item::Array(1, {})};
    });
    return functions;
  }
  SelfTestWithoutMessage() : OnEmulator(Functions()) {}
};

TEST_F(SelfTestWithoutMessage, StoresTheResultCode) {
  InitializeAndClearLog();
  std::int32_t result = 0;
  std::string message = "as passed";
  EXPECT_EQ(lib_.Utility->SelfTest(&result, &message), kSuccess);
  EXPECT_EQ(result, 7);
  // With no message from the card, the caller's string is left as it was passed.
  EXPECT_EQ(message, "as passed");
}

}  // namespace
}  // namespace qarn::test
