// The implementation root, the session state and the inherent capabilities
// in simulation: nothing is sent, the caches answer.

#include <gtest/gtest.h>

#include <string>

#include "FgenTestSupport.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibInherentCapabilityDriverOperation.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"
#include "fgen/session/ChannelTable.h"
#include "link/session/TempFolder.h"
#include "support/ParamName.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::FgenSession;
using test::kSimulated4;
using test::kSimulated8;
using test::StatusOf;

// One FgenSession per test. lib_ aliases its imp member, so tests call the driver root directly
// and still reach the session, state and options through fgen_.
class Simulated : public ::testing::Test {
 protected:
  // The resource name is empty and there is no id query. ASSERT_EQ inside a void helper only
  // returns from the helper, so a failed Initialize does not stop the calling test; its later
  // expectations then fail against an uninitialized session.
  void Initialize(const char* options = kSimulated8, bool reset = false) {
    ASSERT_EQ(fgen_.imp.Initialize("", false, reset, options), kSuccess);
  }
  FgenSession fgen_;
  // Declared after fgen_, so the reference binds to a member that is already constructed; swapping
  // the two declarations would bind it to an object not yet built.
  LibFgen& lib_ = fgen_.imp;
};

// One simulated model: its option string and the number of entries its channel table must then
// hold.
struct ModelCase {
  const char* options;
  std::size_t channels;
};

class SimulatedModel : public Simulated, public ::testing::WithParamInterface<ModelCase> {};

// One instance per model: Initialize with that model's options, then check that simulation opened
// nothing and that every cache holds its starting value.
TEST_P(SimulatedModel, InitializeOpensNoSocketAndSetsTheCachesToTheirDefaults) {
  Initialize(GetParam().options);
  EXPECT_TRUE(lib_.Initialized.Get());
  // Slot 0's RPC handle exists but holds no connections, which shows that simulation opened no
  // socket.
  const link::RpcHandle* handle = fgen_.session.GetConnectionManager().GetRpcHandle(0);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->connections.empty());
  EXPECT_TRUE(fgen_.session.GetConnectionManager().IsSimulationActive());

  const ImpFgenState& state = fgen_.State();
  ASSERT_TRUE(state.channelTable.has_value());
  ASSERT_EQ(state.channelTable->size(), GetParam().channels);
  const FgenCaches& caches = state.caches;
  // Channels are numbered from 1, so with four channels the loop checks that CH1 to CH4 map to 1
  // to 4 in the table and have an entry in every per-channel cache.
  for (std::int32_t index = 1; index <= static_cast<std::int32_t>(GetParam().channels); ++index) {
    const std::string name = ChannelNameOf(index);
    EXPECT_EQ(state.channelTable->at(name), index);
    EXPECT_FALSE(caches.outputEnabled.at(name));
    // The per-channel defaults are compared as the raw numeric codes the caches hold.
    EXPECT_EQ(caches.outputDriveMode.at(name), 1000);
    EXPECT_EQ(caches.outputOperationMode.at(name), 0);
    EXPECT_EQ(caches.standardWaveformWaveform.at(name), 6);
    EXPECT_EQ(caches.triggerSource.at(name), 1000);
    EXPECT_EQ(caches.triggerSlope.at(name), 1000);
    EXPECT_EQ(caches.arbitraryGain.at(name), 0.0);
  }
  // Card-wide caches are single values rather than per-channel maps; the event source channel
  // starts on the first channel's name.
  EXPECT_EQ(caches.outputReferenceClockSource, 1);
  EXPECT_EQ(caches.outputOutputMode, 0);
  EXPECT_EQ(caches.eventSource, 1000);
  EXPECT_EQ(caches.eventSourceChannel, "CH1");
  EXPECT_EQ(caches.eventSlope, 1000);
  EXPECT_EQ(caches.triggerBackplaneSource, 0);
}

// Each instance is named from its channel count, so the two models get distinct test names.
INSTANTIATE_TEST_SUITE_P(Models, SimulatedModel,
                         ::testing::Values(ModelCase{kSimulated8, 8}, ModelCase{kSimulated4, 4}),
                         [](const auto& info) { return qarn::test::ParamName("Channels", info.param.channels); });

TEST_F(Simulated, UnsupportedModuleNamesFailAndReleaseEverything) {
  // Each name is a near miss of a supported module: one digit too many, one digit short, and upper
  // case with a suffix.
  for (const char* name : {"mq5400_71080", "mq5400_7105", "MQ5400_7108x"}) {
    // DriverSetup assigns slot 1's module, and the candidate name is spliced into that slot list.
    const std::string options = std::string("Simulate=True, DriverSetup = Slots=(1=") + name + ")";
    // StatusOf yields the status whether the call returns it or raises it, so a refusal by
    // exception still compares here.
    EXPECT_EQ(StatusOf([&] { return lib_.Initialize("", false, false, options); }), kUnknownModuleType) << name;
    EXPECT_FALSE(lib_.Initialized.Get());
    // After each failure nothing of the half-done Initialize survives: no modules are held and
    // Initialized is false, so the next name starts from a clean session.
    EXPECT_TRUE(fgen_.session.GetConnectionManager().GetModules().empty());
  }
}

// InitiateGeneration sets every channel's outputEnabled cache to true and AbortGeneration sets all
// of them back to false; with kSimulated4 that is four entries each time.
TEST_F(Simulated, AbortAndInitiateSwitchEveryOutputEnabledCache) {
  Initialize(kSimulated4);
  EXPECT_EQ(lib_.InitiateGeneration(), kSuccess);
  for (const auto& [name, enabled] : fgen_.State().caches.outputEnabled) EXPECT_TRUE(enabled) << name;
  EXPECT_EQ(lib_.AbortGeneration(), kSuccess);
  for (const auto& [name, enabled] : fgen_.State().caches.outputEnabled) EXPECT_FALSE(enabled) << name;
}

// Initialize is never called here, so every call must be refused with kIviNotInitialized,
// including Close and a channel getter reached through Card.
TEST_F(Simulated, EveryMemberButInitializeNeedsAnInitializedSession) {
  EXPECT_FALSE(lib_.Initialized.Get());
  EXPECT_EQ(StatusOf([&] { return lib_.AbortGeneration(); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return lib_.InitiateGeneration(); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return lib_.Close(); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return lib_.Utility->Reset(); }), kIviNotInitialized);
  bool enabled = false;
  EXPECT_EQ(StatusOf([&] { return fgen_.Card().Get(test::kGetEnabled, "CH1", &enabled); }), kIviNotInitialized);
}

// The null check runs even before Initialize. The failure's first two arguments name the method
// and its parameter.
TEST_F(Simulated, GetInitializedRefusesANullOutputNamingItself) {
  const link::QARNException failure = test::FailureOf([&] { lib_.get_Initialized(nullptr); });
  EXPECT_EQ(failure.code, kIviNullPointer);
  EXPECT_EQ(failure.arguments[0], "ImpInherent::get_Initialized");
  EXPECT_EQ(failure.arguments[1], "val");
}

// A second Initialize is refused before the error queue is emptied, so the
// live session's queued errors survive.
TEST_F(Simulated, SecondInitializeIsRefusedAndKeepsTheQueuedErrors) {
  // The error is queued first, so a second Initialize that emptied the queue would lose it.
  Initialize();
  EXPECT_EQ(StatusOf([&] { return lib_.get_Initialized(nullptr); }), kIviNullPointer);
  // The refused call asks for four channels, yet the table keeps its eight entries, so the refusal
  // changes no state.
  EXPECT_EQ(StatusOf([&] { return lib_.Initialize("", false, false, kSimulated4); }), kIviAlreadyInitialized);
  EXPECT_TRUE(lib_.Initialized.Get());
  EXPECT_EQ(fgen_.State().channelTable->size(), 8u);

  std::int32_t code = 0;
  std::string message;
  // Errors come out oldest first: the null pointer, then the refusal with its message.
  ASSERT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, kIviNullPointer);
  ASSERT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, kIviAlreadyInitialized);
  EXPECT_EQ(message, "The driver is already initialized.");
}

TEST_F(Simulated, CloseThenInitializeAgainStartsWithAnEmptyErrorQueue) {
  Initialize();
  EXPECT_EQ(StatusOf([&] { return lib_.get_Initialized(nullptr); }), kIviNullPointer);
  // Close returns the session options to a default-constructed SessionOptions.
  EXPECT_EQ(lib_.Close(), kSuccess);
  EXPECT_FALSE(lib_.Initialized.Get());
  EXPECT_EQ(fgen_.Options(), link::SessionOptions{});
  // Initializing again with four channels rebuilds the table from scratch, and the error queued
  // before Close is gone.
  Initialize(kSimulated4);
  EXPECT_EQ(fgen_.session.GetErrorManager().GetQueuedErrorCount(), 0u);
  EXPECT_EQ(fgen_.State().channelTable->size(), 4u);
}

TEST_F(Simulated, InitializeWithResetResetsTheCaches) {
  // reset is true; CH8 exists only on the eight-channel model, and the flag is recorded in the
  // session options.
  Initialize(kSimulated8, true);
  EXPECT_EQ(fgen_.State().caches.outputDriveMode.at("CH8"), 1000);
  EXPECT_TRUE(fgen_.Options().resetAtInitialize);
}

// A failed Initialize closes the call log it opened, and Close closes the
// logs, so the same log file can be named again.
TEST_F(Simulated, CloseAndAFailedInitializeCloseTheLogs) {
  // The log lives in a temporary folder, so each run names a file of its own.
  const test::TempFolder folder;
  const std::string log = (folder / "call.log").string();
  const std::string withLog = std::string(kSimulated8) + ", LogFile=" + log;
  Initialize(withLog.c_str());
  EXPECT_TRUE(fgen_.session.GetLogWriter().IsOpen());
  EXPECT_EQ(lib_.Close(), kSuccess);
  EXPECT_FALSE(fgen_.session.GetLogWriter().IsOpen());
  // The file read after Close must already hold a call line.
  EXPECT_NE(test::ReadFile(log).find("Function call:  "), std::string::npos);

  // Same log file, but an unknown module: Initialize opens the log, writes the error and closes it
  // again before returning the failure.
  const std::string badModel = "Simulate=True, DriverSetup = Slots=(1=mq5400_9999), LogFile=" + log;
  EXPECT_EQ(StatusOf([&] { return lib_.Initialize("", false, false, badModel); }), kUnknownModuleType);
  EXPECT_FALSE(fgen_.session.GetLogWriter().IsOpen());
  EXPECT_NE(test::ReadFile(log).find("Error:  "), std::string::npos);
  // Naming the same file again must succeed, which shows that the failed Initialize released it.
  Initialize(withLog.c_str());
}

TEST_F(Simulated, ChannelNamesAndIndexes) {
  // Before Initialize there is no channel table, so lookups and SetSimulatedGeneration raise
  // kIviNotInitialized rather than kIviUnknownChannelName.
  EXPECT_EQ(StatusOf([&] { ChannelIndexFromName(fgen_.State(), "CH1"); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { ChannelNameFromIndex(fgen_.State(), 1); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { SetSimulatedGeneration(fgen_.State(), true); }), kIviNotInitialized);
  Initialize(kSimulated4);
  EXPECT_EQ(ChannelIndexFromName(fgen_.State(), "CH4"), 4);
  EXPECT_EQ(ChannelNameFromIndex(fgen_.State(), 1), "CH1");
  // Names must match exactly: a channel past the fourth, lower case, an empty name, a trailing
  // space and CH0 are all refused.
  for (const char* unknown : {"CH5", "CH9", "ch1", "", "CH1 ", "CH0"}) {
    EXPECT_EQ(StatusOf([&] { ChannelIndexFromName(fgen_.State(), unknown); }), kIviUnknownChannelName) << unknown;
  }
  // Index 0 and negative indexes are refused along with 5, one past the four channels.
  for (const std::int32_t index : {0, 5, -1}) {
    EXPECT_EQ(StatusOf([&] { ChannelNameFromIndex(fgen_.State(), index); }), kIviUnknownChannelName) << index;
  }
}

TEST_F(Simulated, ResetCachesWithoutChannelsKeepsOnlyTheCardWideDefaults) {
  Initialize();
  fgen_.State().caches.eventSourceChannel = "CH3";
  // Card-wide fields are moved off their defaults so that the reset is visible.
  fgen_.State().caches.triggerInternalRate = 5.0;
  // With zero channels the per-channel maps end empty and the card-wide fields return to their
  // defaults, while the channel table keeps its eight entries.
  ResetCaches(fgen_.State(), 0);
  const FgenCaches& caches = fgen_.State().caches;
  EXPECT_TRUE(caches.outputEnabled.empty());
  EXPECT_TRUE(caches.triggerSource.empty());
  EXPECT_EQ(caches.eventSourceChannel, "CH1");
  EXPECT_EQ(caches.triggerInternalRate, 0.0);
  EXPECT_EQ(fgen_.State().channelTable->size(), 8u);
}

// The member pattern in simulation: setters cache, cached getters answer
// from the cache, getters without a cache leave the output alone.
TEST_F(Simulated, MemberRowsWorkOnTheCaches) {
  Initialize();
  const CardAccess card = fgen_.Card();
  bool enabled = false;
  // The setter writes the cache for CH3 only, so CH4 still reads its default false.
  EXPECT_EQ(card.Put(test::kPutEnabled, "CH3", true), kSuccess);
  EXPECT_EQ(card.Get(test::kGetEnabled, "CH3", &enabled), kSuccess);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(card.Get(test::kGetEnabled, "CH4", &enabled), kSuccess);
  EXPECT_FALSE(enabled);

  std::int32_t mode = -1;
  // Output mode is card-wide and takes no channel name.
  EXPECT_EQ(card.Get(test::kGetOutputMode, &mode), kSuccess);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(card.Put(test::kPutOutputMode, 2), kSuccess);
  EXPECT_EQ(card.Get(test::kGetOutputMode, &mode), kSuccess);
  EXPECT_EQ(mode, 2);

  // This getter has no cache, so in simulation the output keeps its starting value of 42.5.
  double value = 42.5;
  EXPECT_EQ(card.Get(test::kGetValue, "CH1", &value), kSuccess);
  EXPECT_EQ(value, 42.5);

  double frequency = 0;
  EXPECT_EQ(card.Put(test::kPutWaveformFrequency, "CH2", 1000.5), kSuccess);
  EXPECT_EQ(card.Get(test::kGetWaveformFrequency, "CH2", &frequency), kSuccess);
  EXPECT_EQ(frequency, 1000.5);
}

// On a four-channel card the value is cached under CH9 before the name lookup fails, so the cache
// map can hold a name that the table, still at four entries, does not.
TEST_F(Simulated, ASetterCachesUnderAnUnknownNameBeforeItFails) {
  Initialize(kSimulated4);
  EXPECT_EQ(StatusOf([&] { return fgen_.Card().Put(test::kPutEnabled, "CH9", true); }), kIviUnknownChannelName);
  EXPECT_TRUE(fgen_.State().caches.outputEnabled.at("CH9"));
  EXPECT_EQ(fgen_.State().channelTable->size(), 4u);
}

TEST_F(Simulated, AGetterRefusesANullOutputNamingItself) {
  Initialize();
  const link::QARNException failure =
      test::FailureOf([&] { fgen_.Card().Get(test::kGetEnabled, "CH1", static_cast<bool*>(nullptr)); });
  EXPECT_EQ(failure.code, kIviNullPointer);
  EXPECT_EQ(failure.arguments[0], "ImpFgenOutput::get_Enabled");
  EXPECT_EQ(failure.arguments[1], "val");
}

// Fixed identity values are readable before Initialize; those that depend on the instrument need a
// session.
TEST_F(Simulated, IdentityBeforeInitialize) {
  LibInherentCapabilityIdentity& identity = *lib_.Identity;
  EXPECT_EQ(identity.Description.Get(), "Software driver for Kelvane FGEN instruments");
  EXPECT_EQ(identity.Revision.Get(), "");
  EXPECT_EQ(identity.Vendor.Get(), "Kelvane Instruments Corporation");
  EXPECT_EQ(identity.Identifier.Get(), "QARNFgen");
  EXPECT_EQ(identity.SupportedInstrumentModels.Get(), "mq5400-7108,mq5400-7104");
  EXPECT_EQ(identity.SpecificationMajorVersion.Get(), 3);
  EXPECT_EQ(identity.SpecificationMinorVersion.Get(), 0);
  std::string text;
  EXPECT_EQ(StatusOf([&] { return identity.get_InstrumentManufacturer(&text); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return identity.get_GroupCapabilities(&text); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return identity.get_InstrumentModel(&text); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return identity.get_InstrumentFirmwareRevision(&text); }), kIviNotInitialized);
  // get_Description needs no session, so its only refusal is the null output.
  EXPECT_EQ(StatusOf([&] { return identity.get_Description(nullptr); }), kIviNullPointer);
}

TEST_F(Simulated, IdentityOfASimulatedCard) {
  Initialize();
  LibInherentCapabilityIdentity& identity = *lib_.Identity;
  EXPECT_EQ(identity.InstrumentManufacturer.Get(), "Kelvane Instruments Corporation");
  // In simulation the model and firmware revision are fixed placeholder texts rather than values
  // read from a card.
  EXPECT_EQ(identity.InstrumentModel.Get(), "Not available while simulating");
  EXPECT_EQ(identity.InstrumentFirmwareRevision.Get(), "Not available while simulating");
  EXPECT_EQ(identity.GroupCapabilities.Get(),
            "IviFgen,IviFgenAM,IviFgenArbitrary,IviFgenArbitrarySequece,IviArbitraryWaveform,IviFgenCalibration,"
            "IviFgenConfiguration,IviFgenFM,IviFgenMarker,IviFgenOutput,IviFgenPlatform,IviFgenStandardWaveform,"
            "IviFgenTrigger");
}

// Cache and RangeCheck read true before Initialize, while Simulate, QueryInstrumentStatus and
// DriverSetup need a session.
TEST_F(Simulated, DriverOperationReadsAndWritesTheSessionOptions) {
  LibInherentCapabilityDriverOperation& operation = *lib_.DriverOperation;
  EXPECT_TRUE(operation.Cache.Get());
  EXPECT_TRUE(operation.RangeCheck.Get());
  EXPECT_EQ(operation.LogicalName.Get(), "");
  bool flag = false;
  EXPECT_EQ(StatusOf([&] { return operation.get_Simulate(&flag); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return operation.get_QueryInstrumentStatus(&flag); }), kIviNotInitialized);
  std::string text;
  EXPECT_EQ(StatusOf([&] { return operation.get_DriverSetup(&text); }), kIviNotInitialized);

  Initialize();
  EXPECT_EQ(operation.DriverSetup.Get(), "slots=(1=mq5400_7108)");
  EXPECT_TRUE(operation.Simulate.Get());
  // Once initialized, simulation cannot be switched off, but putting the value it already has
  // succeeds.
  EXPECT_EQ(StatusOf([&] { return operation.put_Simulate(false); }), kIviSimulationStateFixed);
  EXPECT_EQ(operation.put_Simulate(true), kSuccess);
  EXPECT_EQ(operation.put_RecordCoercions(true), kSuccess);
  EXPECT_TRUE(fgen_.Options().recordCoercions);
  EXPECT_EQ(operation.put_InterchangeCheck(true), kSuccess);
  // ResetInterchangeCheck leaves InterchangeCheck false even after it was set true.
  EXPECT_EQ(operation.ResetInterchangeCheck(), kSuccess);
  EXPECT_FALSE(operation.InterchangeCheck.Get());
  // The stale text shows that GetNextCoercionRecord overwrites its output, here with an empty
  // record.
  text = "stale";
  EXPECT_EQ(operation.GetNextCoercionRecord(&text), kSuccess);
  EXPECT_EQ(text, "");
}

TEST_F(Simulated, UtilityInSimulation) {
  Initialize();
  LibInherentCapabilityUtility& utility = *lib_.Utility;
  std::int32_t result = -1;
  std::string message = "as passed";
  // The simulated self test reports result 0 and leaves the message as it was passed in.
  EXPECT_EQ(utility.SelfTest(&result, &message), kSuccess);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(message, "as passed");

  EXPECT_EQ(lib_.InitiateGeneration(), kSuccess);
  // Disable clears every outputEnabled cache that InitiateGeneration set.
  EXPECT_EQ(utility.Disable(), kSuccess);
  for (const auto& [name, enabled] : fgen_.State().caches.outputEnabled) EXPECT_FALSE(enabled) << name;

  EXPECT_EQ(StatusOf([&] { return utility.LockObject(); }), kIviNotClassCompliantMethod);
  EXPECT_EQ(StatusOf([&] { return utility.UnlockObject(); }), kIviNotClassCompliantMethod);
  // The null code output is reported by its parameter name ErrorCode.
  const link::QARNException nullCode = test::FailureOf([&] { utility.ErrorQuery(nullptr, &message); });
  EXPECT_EQ(nullCode.code, kIviNullPointer);
  EXPECT_EQ(nullCode.arguments[1], "ErrorCode");
}

TEST_F(Simulated, ResetEmptiesTheErrorQueueAndResetsTheCaches) {
  Initialize();
  // CH2 is moved off its default and one error is queued, so Reset has both to undo.
  EXPECT_EQ(fgen_.Card().Put(test::kPutEnabled, "CH2", true), kSuccess);
  EXPECT_EQ(StatusOf([&] { return lib_.get_Initialized(nullptr); }), kIviNullPointer);
  EXPECT_EQ(lib_.Utility->Reset(), kSuccess);
  EXPECT_FALSE(fgen_.State().caches.outputEnabled.at("CH2"));
  std::int32_t code = -1;
  std::string message;
  // After Reset the queue is empty, and ErrorQuery on an empty queue reports 0 with the success
  // message.
  EXPECT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message, "Success.");
}

TEST_F(Simulated, ResetWithDefaultsPutsTheSettingsBack) {
  Initialize();
  // Options() gives write access, so the test can turn both settings off directly.
  fgen_.Options().rangeCheck = false;
  fgen_.Options().cache = false;
  EXPECT_EQ(lib_.Utility->ResetWithDefaults(), kSuccess);
  EXPECT_TRUE(fgen_.Options().rangeCheck);
  EXPECT_TRUE(fgen_.Options().cache);
  // ResetWithDefaults also leaves simulationLocked false.
  EXPECT_FALSE(fgen_.Options().simulationLocked);
}

TEST_F(Simulated, TheArbitraryGroupPublishesItsTwoParts) {
  // Checked without Initialize: the group and both of its parts are present from construction.
  ASSERT_NE(lib_.Arbitrary, nullptr);
  EXPECT_NE(lib_.Arbitrary->Sequence, nullptr);
  EXPECT_NE(lib_.Arbitrary->Waveform, nullptr);
}

}  // namespace
}  // namespace qarn::test
