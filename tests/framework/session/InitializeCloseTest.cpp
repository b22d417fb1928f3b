// Initialize and Close with the test driver: the order of the hooks, the
// refusals, the failure path, the nested reset and the small session members.

#include <fstream>
#include <sstream>

#include "framework/session/SessionFixture.h"
#include "framework/trace/TraceContext.h"

namespace qarn::test {
namespace {

using InitializeClose = SessionFixture;

// The root element was ended, with or without records in it.
bool EndsTheRootElement(const std::string& text) {
  // Compares the tail in place, so a text shorter than the tail counts as not ending with it
  // instead of underflowing the offset.
  const auto endsWith = [&](const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  // The file must close the root either with a closing tag or as a self-closing empty root, each
  // followed by CRLF; the trace file is read in binary so the CR survives.
  return endsWith("</TraceRecords>\r\n") || endsWith("<TraceRecords/>\r\n");
}

// A null resource name is refused with no hook run and no session left behind.
TEST_F(InitializeClose, NullResourceNameIsAnInvalidValueAndChangesNothing) {
  EXPECT_EQ(Driver().CallInitialize(nullptr, false, false, u"Simulate=true"), Hr(0x80047010));
  EXPECT_EQ(Description(), "QARNFgen: Invalid value '0' for method 'Initialize', parameter 'ResourceName'.");
  EXPECT_TRUE(harness_->hooks.empty());
  EXPECT_FALSE(Driver().IsInitialized());
}

// With both flags on, the connection is opened, the identity queried, the model checked, the node
// tree set up and then Reset run, in that order.
TEST_F(InitializeClose, HooksRunInOrderAndTheResetNestsAfterTheNodeTree) {
  ASSERT_EQ(Driver().CallInitialize(u"TCPIP::h::INSTR", true, true, u"Simulate=true"), S_OK) << Description();
  // CloseInstrumentConnection is among the names searched so that its absence from the result
  // proves a successful Initialize never closes.
  EXPECT_EQ(Hooks({"OpenInstrumentConnection", "QueryInstrumentIdentity", "IsModelSupported", "InitializeNode", "Reset",
                   "CloseInstrumentConnection"}),
            (std::vector<std::string>{"OpenInstrumentConnection", "QueryInstrumentIdentity", "IsModelSupported",
                                      "InitializeNode", "Reset"}));
  // The innermost context during Reset is the utility face's own, which shows Reset ran as a
  // nested call inside Initialize.
  EXPECT_EQ(Driver().script.resetContext, "IIviDriverUtility.Reset");
  EXPECT_TRUE(Driver().IsInitialized());
  EXPECT_TRUE(Driver().CallContexts().IsEmpty());
  EXPECT_TRUE(Driver().GetResetFlag());
  EXPECT_TRUE(Driver().GetIdQueryFlag());
}

TEST_F(InitializeClose, FailingNestedResetReportsResetFailedAndClosesTheConnection) {
  Driver().script.resetFails = true;
  // Reset is asked for but the identity query is not, and the script makes the nested Reset fail.
  EXPECT_EQ(Driver().CallInitialize(u"TCPIP::h::INSTR", false, true, u"Simulate=true"), Hr(0x8004705F));
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info);
  // The caller sees the reset-failed message, not the one Reset itself reported.
  EXPECT_EQ(info->description, "QARNFgen: Instrument reset failed.");
  EXPECT_EQ(info->interfaceId, IID_IIviDriver);  // the nested context is gone again
  EXPECT_EQ(Hooks({"Reset", "CloseInstrumentConnection"}),
            (std::vector<std::string>{"Reset", "CloseInstrumentConnection"}));
  EXPECT_FALSE(Driver().IsInitialized());
  EXPECT_TRUE(Driver().CallContexts().IsEmpty());
  // The flag still says Reset fails, but with reset false Reset is not called, so this succeeds
  // and shows the failed call left no state behind.
  EXPECT_EQ(Driver().CallInitialize(u"TCPIP::h::INSTR", false, false, u"Simulate=true"), S_OK);
}

TEST_F(InitializeClose, FailureAfterTheNodeTreeReleasesItSoTheDriverCanGo) {
  // This harness keeps the default child nodes instead of the fixture's childless setup.
  auto harness = std::make_shared<TestDriverHarness>();  // with child nodes, which hold their parent
  auto driver = CreateSessionTestDriver(harness);
  driver->script.resetFails = true;
  EXPECT_EQ(driver->CallInitialize(u"r", false, true, u"Simulate=true"), Hr(0x8004705F));
  // After the failure the driver is no longer a root node, so the tree that would keep it alive
  // has been taken down.
  EXPECT_FALSE(driver->IsRoot());
  driver.Reset();
  // Dropping the only outside reference must reach FinalRelease exactly once; a child still
  // holding its parent would keep the count at zero.
  EXPECT_EQ(harness->Count("FinalRelease"), 1u);
}

TEST_F(InitializeClose, SecondInitializeAndCloseWhileClosedAreRefused) {
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), S_OK);
  // A second Initialize on an open session is refused and the first session stays open for the
  // Close below.
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), Hr(0x80047061));
  EXPECT_EQ(Description(), "QARNFgen: The driver is already initialized.");
  ASSERT_EQ(Driver().CallClose(), S_OK);
  EXPECT_FALSE(Driver().IsInitialized());
  // Close with no session open is refused with the not-connected error.
  EXPECT_EQ(Driver().CallClose(), Hr(0x8004701D));
  EXPECT_EQ(Description(), "QARNFgen: A connection to the instrument has not been established.");
}

TEST_F(InitializeClose, EachSessionStartsAfresh) {
  // Cache off and a model from DriverSetup, so the next session can show both going back to their
  // defaults.
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Cache=false, Simulate=true, DriverSetup=Model=mq5400-7104"),
            S_OK);
  EXPECT_FALSE(Driver().IsCacheEnabled());
  EXPECT_EQ(Driver().GetInstrumentModel(), "mq5400-7104");
  ASSERT_EQ(Driver().CallClose(), S_OK);

  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), S_OK);
  EXPECT_TRUE(Driver().IsCacheEnabled());
  // Close and a new Initialize clear the stored DriverSetup text and its parsed pairs.
  EXPECT_EQ(Driver().driverSetup_, "");
  EXPECT_TRUE(Driver().driverSetupPairs_.empty());
  EXPECT_EQ(Driver().GetInstrumentModel(), "mq5400-7108");  // the default model again
  // Option values from the earlier session are not kept either.
  EXPECT_EQ(Driver().GetOptionValue("cache"), "");
}

TEST_F(InitializeClose, InterchangeCheckIsRefusedBeforeAnythingIsConnected) {
  // InterchangeCheck=true fails the whole call with a two-line description.
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true, InterchangeCheck=true"), Hr(0x8004704C));
  EXPECT_EQ(Description(),
            "QARNFgen: The 'True' value in the option string is unknown.\r\n"
            "Interchange checking is not supported by the driver.");
  // The refusal comes before any connection attempt.
  EXPECT_TRUE(Hooks({"OpenInstrumentConnection"}).empty());
  // Close being refused confirms that no session was opened.
  EXPECT_EQ(Driver().CallClose(), Hr(0x8004701D));
}

TEST_F(InitializeClose, QueryInstrumentStatusWhileSimulatingClearsNothing) {
  // When simulating, QueryInstrStatus does not touch the instrument's error queue.
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true, QueryInstrStatus=true"), S_OK);
  EXPECT_TRUE(Hooks({"ClearInstrumentErrorQueue"}).empty());
}

TEST_F(InitializeClose, LiveQueryInstrumentStatusWithoutIoFailsAfterOpeningAndCloses) {
  // Without Simulate the error queue is cleared after opening; with no script hook and no io
  // object in the harness, the base-class clear fails.
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"QueryInstrStatus=true"), Hr(0x80044214));
  EXPECT_EQ(Description(), "QARNFgen: IO error: IO not available.");
  // The identity query is among the names searched so its absence proves the clear comes before it
  // and the failure stops the sequence.
  EXPECT_EQ(Hooks({"OpenInstrumentConnection", "QueryInstrumentIdentity", "CloseInstrumentConnection"}),
            (std::vector<std::string>{"OpenInstrumentConnection", "CloseInstrumentConnection"}));
  EXPECT_FALSE(Driver().IsInitialized());
  // The failure left no session, so a new Initialize is accepted.
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), S_OK);
}

TEST_F(InitializeClose, LiveQueryInstrumentStatusUsesTheDriverClassHook) {
  // The driver class handles the clear itself, so it is recorded between the open and the identity
  // query and succeeds.
  Driver().script.clearErrorQueueHook = true;
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"QueryInstrStatus=true"), S_OK) << Description();
  EXPECT_EQ(
      Hooks({"OpenInstrumentConnection", "ClearInstrumentErrorQueue", "QueryInstrumentIdentity"}),
      (std::vector<std::string>{"OpenInstrumentConnection", "ClearInstrumentErrorQueue", "QueryInstrumentIdentity"}));
}

TEST_F(InitializeClose, LiveQueryInstrumentStatusWritesClsThroughTheIoObject) {
  // With an io object present, the base-class clear runs and writes *CLS through it.
  harness_->io = std::make_shared<ScriptedIO>();
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"QueryInstrStatus=true"), S_OK) << Description();
  EXPECT_EQ(harness_->io->Writes(), (std::vector<std::string>{"*CLS"}));
}

TEST_F(InitializeClose, FailingHooksAfterOpeningTakeTheFailurePath) {
  // Each hook that fails after the open must still lead to exactly one close.
  for (const char* hook : {"QueryInstrumentIdentity", "InitializeNode"}) {
    harness_->failing = {hook};
    // The hook list is emptied each pass so the count covers only that pass.
    harness_->hooks.clear();
    EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), kHookFailure) << hook;
    EXPECT_EQ(Hooks({"CloseInstrumentConnection"}).size(), 1u) << hook;
    EXPECT_FALSE(Driver().IsInitialized());
  }
  // When the open itself fails there is no connection, so close must not run.
  harness_->failing = {"OpenInstrumentConnection"};
  harness_->hooks.clear();
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), kHookFailure);
  EXPECT_TRUE(Hooks({"CloseInstrumentConnection"}).empty());
}

TEST_F(InitializeClose, CloseEmptiesTheCacheAndUnwindsTheNodeTree) {
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), S_OK);
  EXPECT_TRUE(Driver().IsRoot());
  // operator[] inserts a default entry, leaving the cache non-empty before Close.
  Driver().CacheEntries()["IQARNFgenPlatform.SerialNumber"];
  harness_->hooks.clear();
  ASSERT_EQ(Driver().CallClose(), S_OK);
  EXPECT_TRUE(Driver().CacheEntries().empty());
  EXPECT_FALSE(Driver().IsRoot());
  // The connection is closed before the node tree is closed.
  EXPECT_EQ(Hooks({"CloseInstrumentConnection", "CloseNode"}),
            (std::vector<std::string>{"CloseInstrumentConnection", "CloseNode"}));
}

TEST_F(InitializeClose, SimulateIsLockedOnlyInASessionStartedSimulated) {
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true"), S_OK);
  // A session started with Simulate=true refuses to switch simulation off.
  EXPECT_EQ(Driver().put_Simulate(VARIANT_FALSE), Hr(0x80047062));
  EXPECT_EQ(Description(), "QARNFgen: The simulation state cannot be changed.");
  EXPECT_TRUE(Driver().IsSimulating());
  // Writing the value it already has is accepted.
  EXPECT_EQ(Driver().put_Simulate(VARIANT_TRUE), S_OK);
  ASSERT_EQ(Driver().CallClose(), S_OK);

  // An empty option string starts a live session, where simulation can be switched both ways.
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u""), S_OK);
  EXPECT_EQ(Driver().put_Simulate(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(Driver().IsSimulating());
  EXPECT_EQ(Driver().put_Simulate(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(Driver().IsSimulating());
}

// RecordCoercions=1 is taken as true, and RangeCheck, not given, stays at its default of true.
TEST_F(InitializeClose, ApplyInitialSettingsWritesTheSixInitialValuesInOrder) {
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true, Cache=false, RecordCoercions=1"), S_OK);
  EXPECT_EQ(Driver().put_Cache(VARIANT_TRUE), S_OK);
  harness_->hooks.clear();
  // The six initial values are written through the operation face, so each put is recorded with
  // its value.
  EXPECT_EQ(Driver().ApplyInitialSettings(), S_OK);
  EXPECT_EQ(harness_->hooks, (std::vector<std::string>{"put_Cache false", "put_InterchangeCheck false",
                                                       "put_QueryInstrumentStatus false", "put_RangeCheck true",
                                                       "put_RecordCoercions true", "put_Simulate true"}));
  // The Cache=false from the option string wins over the later put_Cache(true).
  EXPECT_FALSE(Driver().IsCacheEnabled());

  harness_->failing = {"put_RangeCheck true"};
  harness_->hooks.clear();
  EXPECT_EQ(Driver().ApplyInitialSettings(), kHookFailure);
  // The failing put is the last one recorded, so the puts after it were not run.
  EXPECT_EQ(harness_->hooks.back(), "put_RangeCheck true");
}

TEST_F(InitializeClose, TwoDriverObjectsKeepTheirOwnSessions) {
  auto otherHarness = std::make_shared<TestDriverHarness>();
  // Childless, like the fixture's own driver.
  otherHarness->withChildren = false;
  const auto other = CreateSessionTestDriver(otherHarness);
  ASSERT_EQ(Driver().CallInitialize(u"a", false, false, u"Simulate=true, DriverSetup=Model=mq5400-7104"), S_OK);
  // The second driver leaves out the model and turns range checking off, so each difference below
  // shows settings are not shared.
  ASSERT_EQ(other->CallInitialize(u"b", false, false, u"Simulate=true, RangeCheck=false"), S_OK);
  EXPECT_EQ(Driver().GetInstrumentModel(), "mq5400-7104");
  EXPECT_EQ(other->GetInstrumentModel(), "mq5400-7108");
  EXPECT_TRUE(Driver().IsRangeCheckEnabled());
  EXPECT_FALSE(other->IsRangeCheckEnabled());
  EXPECT_EQ(Driver().GetResourceDescriptor(), "a");
}

TEST_F(InitializeClose, FrameworkKeysAreConsumedAndTheRestIsForwarded) {
  ASSERT_EQ(
      Driver().CallInitialize(u"r", false, false,
                              u"Simulate=true, DriverSetup=Model=mq5400-7104, Slots=(1=mq5400_7108), Trace=false"),
      S_OK);
  compat::Bstr whole;
  ASSERT_EQ(Driver().get_DriverSetup(whole.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(whole.ToUtf8(), "Model=mq5400-7104, Slots=(1=mq5400_7108), Trace=false");
  // Model and Trace are taken out of the DriverSetup text and only what lies between them is
  // forwarded, separators included.
  EXPECT_EQ(Driver().GetForwardedDriverSetup(), ", Slots=(1=mq5400_7108),");
  // The expected value stops at the second '=', so "(1=mq5400_7108)" yields "(1".
  EXPECT_EQ(Driver().GetDriverSetupValue("Slots"), "(1");
}

class TracedSession : public SessionFixture {
 protected:
  // The trace file goes into the fixture's temporary folder.
  std::string TraceOption() const { return "TraceName=" + (Folder() / "session.xml").string(); }
  std::string TraceFile() const {
    std::ifstream in(Folder() / "session.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  framework::TraceContext& Trace() { return *Driver().GetTraceContext(); }
};

TEST_F(TracedSession, FailureAfterTheTraceStartedClosesTheFile) {
  // The identity query fails after tracing has started.
  harness_->failing = {"QueryInstrumentIdentity"};
  const std::string options = "Simulate=true, DriverSetup=Trace=true, " + TraceOption();
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, compat::Utf8ToUtf16(options).c_str()), kHookFailure);
  EXPECT_EQ(Trace().state, framework::TraceState::Closed);
  // The trace file must have its root element ended, not be left cut off.
  EXPECT_TRUE(EndsTheRootElement(TraceFile())) << TraceFile();

  // A failure at the open also leaves the trace closed.
  harness_->failing = {"OpenInstrumentConnection"};
  EXPECT_EQ(Driver().CallInitialize(u"r", false, false, compat::Utf8ToUtf16(options).c_str()), kHookFailure);
  EXPECT_EQ(Trace().state, framework::TraceState::Closed);
}

TEST_F(TracedSession, TraceFalseSwitchesTracingOffAfterASessionThatTraced) {
  const std::string options = "Simulate=true, DriverSetup=Trace=true, " + TraceOption();
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, compat::Utf8ToUtf16(options).c_str()), S_OK);
  // Trace=true in DriverSetup starts recording for the session, and Close ends it.
  EXPECT_EQ(Trace().state, framework::TraceState::Recording);
  ASSERT_EQ(Driver().CallClose(), S_OK);
  EXPECT_EQ(Trace().state, framework::TraceState::Closed);

  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, u"Simulate=true, DriverSetup=Trace=false"), S_OK)
      << Description();
  // Trace=false in a later session turns tracing off and the closed trace is not reopened.
  EXPECT_EQ(Trace().trace, 0);
  EXPECT_EQ(Trace().state, framework::TraceState::Closed);
}

TEST_F(TracedSession, TraceFalseClosesAFileThatIsStillOpen) {
  const std::string options = "Simulate=true, DriverSetup=Trace=true, " + TraceOption();
  ASSERT_EQ(Driver().CallInitialize(u"r", false, false, compat::Utf8ToUtf16(options).c_str()), S_OK);
  // Trace=false applied during an open session ends the file that is still being written.
  ASSERT_EQ(Driver().ProcessDriverSetup("Trace=false"), S_OK);
  EXPECT_EQ(Trace().state, framework::TraceState::Closed);
  EXPECT_TRUE(EndsTheRootElement(TraceFile())) << TraceFile();
}

TEST_F(TracedSession, NumericTraceSettingsAreClamped) {
  // Both values lie outside the 32-bit signed range.
  ASSERT_EQ(Driver().ProcessDriverSetup("TraceSizeMax=99999999999, TraceSaveInterval=-99999999999"), S_OK);
  EXPECT_EQ(Trace().traceSizeMax, 2147483647);
  // The low bound is written as -2147483647 - 1 because the literal 2147483648 does not fit in
  // int; the result is -2147483648.
  EXPECT_EQ(Trace().traceSaveInterval, -2147483647 - 1);
}

}  // namespace
}  // namespace qarn::test
