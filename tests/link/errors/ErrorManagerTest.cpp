// The error queue: the repeat rule, the overflow record, the log lines and
// the records handed out by QueryNextError.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/session/LinkSession.h"
#include "link/session/TempFolder.h"
#include "link/status/LinkStatus.h"

namespace qarn::test {

using namespace link;
namespace {

using test::ReadFile;
using test::TempFolder;

// Tests the ErrorManager of a LinkSession that has no modules connected, so no request leaves the
// process and only the driver's own queue is used. Check wraps CheckStatus to capture either its
// return or its thrown QARNException. Next wraps QueryNextError with start values that show
// whether its outputs were written. Together they pin down the repeat rule, under which a failure
// equal to the current record is logged and thrown but not queued again. They also cover warnings
// returned rather than thrown, the 500-record limit with its overflow record, and the lines
// written to an open log.
struct Handed {
  LinkStatus result;
  std::int32_t code;
  std::string message;
};

Handed Next(ErrorManager& errors) {
  // The start values -1 and "unset" let a test tell written outputs from untouched ones.
  Handed out{0, -1, "unset"};
  out.result = errors.QueryNextError(&out.code, &out.message);
  return out;
}

// CheckStatus that reports a throw instead of letting it escape.
struct Checked {
  LinkStatus result = 0;
  bool thrown = false;
  QARNException record;
};

Checked Check(ErrorManager& errors, LinkStatus code) {
  Checked out;
  try {
    out.result = errors.CheckStatus(code);
  } catch (const QARNException& e) {
    out.thrown = true;
    out.record = e;
  }
  return out;
}

class ErrorQueue : public ::testing::Test {
 protected:
  // ASSERT_EQ returns only from this helper, so a failed open lets the calling test go on without
  // a log.
  void OpenLog() { ASSERT_EQ(session_.GetLogWriter().OpenLog((folder_ / "call.log").string(), "w"), 0); }
  std::string Log() {
    // Flushed first so that buffered lines are in the file when it is read.
    session_.GetLogWriter().FlushLog();
    return ReadFile(folder_ / "call.log");
  }

  TempFolder folder_;
  LinkSession session_;
  ErrorManager& errors_ = session_.GetErrorManager();
};

TEST_F(ErrorQueue, StartsEmptyWithSuccess) {
  // A new manager's current record is code 0 with the success message.
  EXPECT_EQ(errors_.GetCurrentError(), QARNException(0, "Success."));
  // No module, so nothing is asked.
  const Handed next = Next(errors_);
  EXPECT_EQ(next.result, 0);
  EXPECT_EQ(next.code, 0);
  EXPECT_EQ(next.message, "Success.");
}

TEST_F(ErrorQueue, RepeatedFailureQueuedOnceButLoggedAndThrownEachTime) {
  OpenLog();
  const LinkStatus timeout = status::kRpcTimeout;
  const std::string message = "Driver error code 0xbaad001a : Network timeout.";
  // The same failure twice in a row: both are thrown and logged, but the second matches the
  // current record and is not queued.
  for (int i = 0; i < 2; ++i) {
    const Checked checked = Check(errors_, timeout);
    EXPECT_TRUE(checked.thrown);
    EXPECT_EQ(checked.record, QARNException(timeout, message));
  }
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 1u);
  EXPECT_EQ(Log(), "Error:  " + message + "\nError:  " + message + "\n");

  // A success in between resets the current record, so the next time-out counts as new and is
  // queued.
  EXPECT_EQ(Check(errors_, 0).result, 0);
  EXPECT_TRUE(Check(errors_, timeout).thrown);
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 2u);
}

TEST_F(ErrorQueue, WarningQueuedLoggedAndReturned) {
  OpenLog();
  // A warning code is not thrown. CheckStatus returns it, logs a Warning line and queues it.
  const Checked checked = Check(errors_, status::kWarnCloseError);
  EXPECT_FALSE(checked.thrown);
  EXPECT_EQ(checked.result, status::kWarnCloseError);
  EXPECT_EQ(Log(), "Warning:  Driver error code 0x7fff4001 : IO layer error on close.\n");
  EXPECT_EQ(Next(errors_).code, status::kWarnCloseError);
}

TEST_F(ErrorQueue, SetErrorThenCheckStatusUsesItsRecord) {
  // SetError returns its code and fills the current record with method and parameter names. The
  // CheckStatus that follows with the same code throws that record, not a fresh one.
  EXPECT_EQ(errors_.SetError(status::kIviNullPointer, "ImpInherent::get_Initialized", "val"), status::kIviNullPointer);
  const Checked checked = Check(errors_, status::kIviNullPointer);
  ASSERT_TRUE(checked.thrown);
  const std::string message = "Null pointer passed for method ImpInherent::get_Initialized, parameter val.";
  EXPECT_EQ(checked.record,
            QARNException(status::kIviNullPointer, message, {"ImpInherent::get_Initialized", "val", "", "", ""}));
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 1u);
  EXPECT_EQ(Next(errors_).message, message);
}

TEST_F(ErrorQueue, NewCodeStartsWithEmptyArguments) {
  errors_.SetError(status::kIviInvalidValue, "abc", "M", "P");
  // A code other than the one SetError set gets a fresh record, so the earlier arguments are
  // dropped.
  const Checked checked = Check(errors_, status::kIviNotInitialized);
  ASSERT_TRUE(checked.thrown);
  EXPECT_EQ(checked.record.arguments, StatusArguments{});
  EXPECT_EQ(checked.record.message, "A connection to the instrument has not been established.");
}

TEST_F(ErrorQueue, OverflowRecordAfterFiveHundred) {
  OpenLog();
  // Each code is one lower than the last, so no two in a row are equal and the repeat rule never
  // skips one.
  for (std::int32_t i = 0; i < 600; ++i) Check(errors_, status::kRpcNotImplemented - i);
  // The first 500 failures are queued, then one overflow record; the other 99 are not queued.
  ASSERT_EQ(errors_.GetQueuedErrorCount(), ErrorManager::kMaxQueuedErrors + 1);
  for (std::int32_t i = 0; i < 500; ++i) ASSERT_EQ(Next(errors_).code, status::kRpcNotImplemented - i);
  const Handed overflow = Next(errors_);
  EXPECT_EQ(overflow.code, status::kErrorQueueFull);
  EXPECT_EQ(overflow.message,
            "Driver error code 0xffff4028 : Driver error queue reached maximum size. Some errors after this point "
            "may have gone unrecorded.");
  // After the overflow record the queue is empty and success is handed out.
  EXPECT_EQ(Next(errors_).message, "Success.");
  // Every failure was logged, queued or not.
  const std::string log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 600);
}

TEST_F(ErrorQueue, AppendingResumesOnceRecordsAreTaken) {
  // The 501 records are 500 failures plus the overflow record.
  for (std::int32_t i = 0; i < 501; ++i) Check(errors_, status::kRpcNotImplemented - i);
  ASSERT_EQ(errors_.GetQueuedErrorCount(), 501u);
  // Taking two records leaves 499, so one more failure fits.
  Next(errors_);
  Next(errors_);
  Check(errors_, status::kIviNotInitialized);  // 500 again: a second overflow record follows
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 501u);
  // SetError stops at 500 as well, without an overflow record.
  errors_.SetError(status::kIviInvalidValue, "x");
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 501u);
}

TEST_F(ErrorQueue, TakingTheLastRecordResetsTheCurrentOne) {
  // One record is queued, and it is also the current one.
  Check(errors_, status::kRpcTimeout);
  const Handed next = Next(errors_);
  EXPECT_EQ(next.result, 0);
  EXPECT_EQ(next.code, status::kRpcTimeout);
  // Taking the only record resets the current record to success.
  EXPECT_EQ(errors_.GetCurrentError().code, 0);
  EXPECT_EQ(errors_.GetCurrentError().message, "Success.");
  // So the same failure is queued again.
  Check(errors_, status::kRpcTimeout);
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 1u);
}

TEST_F(ErrorQueue, ClearErrors) {
  Check(errors_, status::kRpcTimeout);
  Check(errors_, status::kIviNotInitialized);
  // ClearErrors empties the queue and resets the current record.
  errors_.ClearErrors();
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 0u);
  EXPECT_EQ(errors_.GetCurrentError().code, 0);
  EXPECT_EQ(Next(errors_).message, "Success.");
}

TEST_F(ErrorQueue, QueryNextErrorNeedsAPlaceForTheCode) {
  Check(errors_, status::kRpcTimeout);
  std::string message;
  // Without a place for the code the call fails and the record stays queued. A missing message
  // place is allowed, and the record is then taken.
  EXPECT_EQ(errors_.QueryNextError(nullptr, &message), status::kInternalNullPointer);
  EXPECT_EQ(errors_.GetQueuedErrorCount(), 1u);
  std::int32_t code = 0;
  EXPECT_EQ(errors_.QueryNextError(&code, nullptr), 0);
  EXPECT_EQ(code, status::kRpcTimeout);
}

TEST_F(ErrorQueue, SuccessWithoutModulesAsksNothing) {
  // While no module is connected, neither a module type nor the status option makes CheckStatus(0)
  // ask anything.
  session_.GetSessionOptions().moduleType = 6;
  EXPECT_EQ(Check(errors_, 0).result, 0);
  session_.GetSessionOptions().queryInstrumentStatus = true;
  // Not connected: no module to ask.
  EXPECT_EQ(Check(errors_, 0).result, 0);
}

}  // namespace
}  // namespace qarn::test
