// The instrument-status poll and the instrument's error queue, against an
// emulated mainframe.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "emulator/Mainframe.h"
#include "link/rpc/RpcSystemFunction.h"
#include "link/session/LinkSession.h"
#include "link/session/TempFolder.h"

namespace qarn::test {

using namespace link;
namespace {

using test::ReadFile;
using test::TempFolder;

// Tests ErrorManager::CheckStatus and QueryNextError on a LinkSession connected to an emulated
// mainframe with one card in slot 2. SetUp starts the emulator, initializes the session with
// QueryInstrStatus=True, connects the modules and opens a call log in a temporary folder, so each
// test starts with a live link and an empty log. The tests push instrument errors or inject faults
// into the error-count and next-error requests. They then check the thrown record, the queue count
// and the log text, and FunctionIds shows which requests reached the mainframe.
constexpr int kCardSlot = 2;
// The message thrown when the poll finds instrument errors on the card. It is compared whole, with
// no arguments filled in.
const std::string kInstrumentErrorTemplate = "Instrument error detected.  Use ErrorQuery() to determine the error(s).";

// A card that answers the error-count request with this status.
emu::CardFunctions ErrorCountCard(LinkStatus moduleStatus) {
  // The error-count handler ignores card state and call and answers with one 32-bit item holding
  // moduleStatus; the ModuleStatus case expects the poll to throw that status.
  emu::CardFunctions card;
  card.Add(kRpcErrorCount, "", "%4 %4",
           [moduleStatus](emu::CardState&, const emu::Call&) { return emu::Items{emu::Item::Int32(moduleStatus)}; });
  return card;
}

class InstrumentStatus : public ::testing::Test {
 protected:
  // Virtual so FailedPoll can add card functions. It is called in SetUp rather than the
  // constructor, so the derived override is the one used.
  virtual emu::MainframeOptions Options() { return {.cards = {{kCardSlot, "mq5400_7108"}}}; }

  void SetUp() override {
    mainframe_ = std::make_unique<emu::Mainframe>(Options());
    mainframe_->Start();
    const std::string resource = "TCPIP0::" + mainframe_->Host() + "::inst0::INSTR";
    std::vector<ModuleRecord> records;
    // QueryInstrStatus=True makes CheckStatus(0) poll the card. The records filled here are the
    // ones ConnectModules connects next.
    ASSERT_EQ(session_.InitializeLinkSession(
                  6, resource, "Simulate=False, QueryInstrStatus=True, DriverSetup=slots=(2)", records, false),
              0);
    ASSERT_EQ(session_.GetConnectionManager().ConnectModules(records, 1, 1), 0);
    ASSERT_EQ(session_.GetLogWriter().OpenLog((folder_ / "call.log").string(), "w"), 0);
  }

  // For a test that waits for a reply that never comes: a short link
  // time-out. Every other reply is waited for as long as the default allows.
  void DropReplies(std::uint32_t functionId) {
    mainframe_->FaultFunction(functionId, {emu::FaultKind::kDrop});
    session_.GetConnectionManager().SetLinkTimeout(0, 300'000'000);
  }

  // CheckStatus(0); the thrown record, or code 0 when nothing was thrown.
  QARNException CheckSuccess() {
    try {
      session_.GetErrorManager().CheckStatus(0);
    } catch (const QARNException& e) {
      return e;
    }
    return {};
  }

  std::unique_ptr<emu::Mainframe> mainframe_;
  TempFolder folder_;
  LinkSession session_;
  // Bound after session_ is built, since members are initialised in declaration order; declared
  // above session_ it would refer to an unconstructed object.
  ErrorManager& errors_ = session_.GetErrorManager();
};

TEST_F(InstrumentStatus, NoQueuedErrorsIsSuccess) {
  EXPECT_EQ(CheckSuccess().code, 0);
  // A successful poll sends exactly one request, the error count.
  EXPECT_EQ(mainframe_->FunctionIds(), (std::vector<std::uint32_t>{kRpcErrorCount}));
}

TEST_F(InstrumentStatus, NoPollWhenQueryInstrumentStatusOff) {
  mainframe_->PushInstrumentError(kCardSlot, status::kCardInvalidValue);
  session_.GetSessionOptions().queryInstrumentStatus = false;
  EXPECT_EQ(CheckSuccess().code, 0);
  // With the option off no request reaches the mainframe, even though an error is queued on the
  // card.
  EXPECT_TRUE(mainframe_->FunctionIds().empty());
}

TEST_F(InstrumentStatus, QueuedInstrumentErrorsThrowTheBareTemplate) {
  for (int i = 0; i < 3; ++i) mainframe_->PushInstrumentError(kCardSlot, status::kCardInvalidValue);
  // Three queued errors still give a single throw carrying the bare template.
  EXPECT_EQ(CheckSuccess(), QARNException(status::kIviInstrumentError, kInstrumentErrorTemplate));
  // Neither queued nor logged; the current record stays.
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 0u);
  EXPECT_EQ(errors_.GetCurrentError().code, 0);
  session_.GetLogWriter().FlushLog();
  EXPECT_EQ(ReadFile(folder_ / "call.log"), "");
}

// One failed-poll case: a fault on the error-count request or a card whose answer is a failing
// status, plus the code the poll must throw.
struct PollFault {
  std::string label;
  std::optional<emu::Fault> fault;
  std::optional<emu::CardFunctions> card;
  LinkStatus expected;
};

// Lets gtest show a case by its label in failure output.
void PrintTo(const PollFault& c, std::ostream* out) { *out << c.label; }

class FailedPoll : public InstrumentStatus, public ::testing::WithParamInterface<PollFault> {
 protected:
  emu::MainframeOptions Options() override {
    emu::MainframeOptions options = InstrumentStatus::Options();
    // The card replaces the default card functions before SetUp starts the mainframe.
    if (GetParam().card) options.cardFunctions = *GetParam().card;
    return options;
  }
};

TEST_P(FailedPoll, IsRecordedLoggedAndThrown) {
  // A dropped reply goes through DropReplies so the wait ends after the short time-out; other
  // faults are injected directly.
  if (GetParam().fault && GetParam().fault->kind == emu::FaultKind::kDrop) {
    DropReplies(kRpcErrorCount);
  } else if (GetParam().fault) {
    mainframe_->FaultFunction(kRpcErrorCount, *GetParam().fault);
  }
  const QARNException thrown = CheckSuccess();
  EXPECT_EQ(thrown.code, GetParam().expected);
  // Unlike the instrument-error template, a failed poll is queued and logged as an Error line with
  // its formatted status message.
  EXPECT_EQ(thrown.message, FormatStatusMessage(GetParam().expected));
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 1u);
  session_.GetLogWriter().FlushLog();
  EXPECT_EQ(ReadFile(folder_ / "call.log"), "Error:  " + thrown.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedPoll,
    ::testing::Values(
        PollFault{"NoReply", emu::Fault{emu::FaultKind::kDrop}, {}, status::kRpcTimeout},
        PollFault{"WrongSequenceWord", emu::Fault{emu::FaultKind::kWrongSequence}, {}, status::kRpcBadResponse},
        PollFault{"LostConnection", emu::Fault{emu::FaultKind::kCloseMidFrame, 4}, {}, status::kRpcConnectionLost},
        PollFault{
            "ModuleStatus", {}, ErrorCountCard(status::kNotSupportedOnResource), status::kNotSupportedOnResource}),
    [](const auto& info) { return info.param.label; });

TEST_F(InstrumentStatus, QueryNextErrorAsksTheCardOnceTheQueueIsEmpty) {
  // The record queued by SetError is handed out first; the card is asked for its next error only
  // once the driver queue is empty.
  errors_.SetError(status::kIviInvalidValue, "a", "b", "c");
  mainframe_->PushInstrumentError(kCardSlot, status::kCardInvalidValue);
  std::int32_t code = 0;
  std::string message;
  ASSERT_EQ(errors_.QueryNextError(&code, &message), 0);
  EXPECT_EQ(code, status::kIviInvalidValue);
  EXPECT_EQ(message, "Invalid value (a) for method b, parameter c.");
  ASSERT_EQ(errors_.QueryNextError(&code, &message), 0);
  EXPECT_EQ(code, status::kCardInvalidValue);
  EXPECT_EQ(message, "Invalid value.");
  // Both queues are empty, so code 0 and the success text come back with result 0.
  ASSERT_EQ(errors_.QueryNextError(&code, &message), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message, "Success.");
}

TEST_F(InstrumentStatus, FailedErrorQueryLeavesSuccess) {
  DropReplies(kRpcNextError);
  std::int32_t code = -1;
  std::string message;
  // The query fails with the time-out, yet code and message are overwritten with success; the -1
  // start value shows that the write happened.
  EXPECT_EQ(errors_.QueryNextError(&code, &message), status::kRpcTimeout);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message, "Success.");
}

}  // namespace
}  // namespace qarn::test
