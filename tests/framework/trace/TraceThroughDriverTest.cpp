// The method trace driven the way the COM face drives it: the test driver,
// the member wrapper's order of checks, and the session start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "compat/text/Bstr.h"
#include "framework/errors/Messages.h"
#include "framework/support/ErrorInfoReader.h"
#include "framework/support/TestDriver.h"
#include "framework/support/TestMemberWrapper.h"
#include "framework/trace/CMethodTrace.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceTestSupport.h"
#include "support/FifoGuard.h"

namespace qarn::test {
namespace {

using framework::CMethodTrace;
using framework::CTraceParameter;
using framework::MethodDescriptor;

constexpr IID kIdentityIid = {0x7B, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr IID kUtilityIid = {0x7A, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
// ParameterTrace builds each record from a descriptor's interface and member names alone, so these
// ids serve only to keep the two descriptors apart.
const MethodDescriptor kGetRevision(kIdentityIid, "IIviComponentIdentity", "get_Revision");
const MethodDescriptor kLockObject(kUtilityIid, "IIviDriverUtility", "LockObject");

// The wrapper's trace record, with the parameters the test prepared for the call.
struct ParameterTrace {
  // Parameters the test stages just before a RunMember call; the constructor moves them out with
  // std::exchange, leaving next empty, so one staging reaches exactly one record and a call staged
  // with nothing, such as LockObject's, records no parameters.
  static inline std::vector<CTraceParameter*> next;
  ParameterTrace(framework::TraceContext* context, const MethodDescriptor& member, HRESULT* hr)
      : record(context, member.InterfaceName(), member.MemberName(), hr, std::exchange(next, {})) {}
  CMethodTrace record;
};

class TraceThroughDriver : public TraceFolderTest {
 protected:
  // Each test joins the multithreaded apartment first, then turns recording on with trace set to
  // 1; a test that wants no file sets trace back to 0 before InitTrace.
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    Trace().traceSaveInterval = 0;
    Trace().trace = 1;
  }
  void TearDown() override {
    // The driver is released while the apartment is still joined and before the base TearDown,
    // which reads the folder's files as XML; releasing it also ends an open trace file, as
    // ReleasingTheDriverEndsTheFile shows.
    driver_.Reset();
    CoUninitialize();
    TraceFolderTest::TearDown();
  }

  framework::TraceContext& Trace() { return *driver_->GetTraceContext(); }

  HRESULT GetRevision(BSTR* val) {
    // The val parameter is staged for the record here and named again in the call's descriptor.
    ParameterTrace::next = {new CTraceParameter("val", val)};
    return RunMember<ParameterTrace>(*driver_, {kGetRevision, false, {{"val", val}}},
                                     [&] { return driver_->get_Revision(val); });
  }

  // The one trace file of the session, named after the identifier and the time.
  std::filesystem::path SessionFile() {
    std::vector<std::filesystem::path> files;
    // Every entry in the working folder is gathered, so a stray second file fails the count below;
    // an empty folder gives an empty path instead of reading front() of an empty vector.
    for (const auto& entry : std::filesystem::directory_iterator(cwd_.Dir())) {
      files.push_back(entry.path());
    }
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::filesystem::path() : files.front();
  }

  TestDriverPtr driver_ = CreateTestDriver();
};

TEST_F(TraceThroughDriver, RevisionRecordByteForByte) {
  // InitTrace takes the driver's identifier, and the session is named after it.
  ASSERT_EQ(Trace().InitTrace(driver_->Identity().identifier), S_OK);
  EXPECT_EQ(Trace().sessionName, "TestFgen");
  compat::Bstr revision;
  ASSERT_EQ(GetRevision(revision.ReleaseAndGetAddressOf()), S_OK);
  // Closing before reading leaves the file complete, root element included.
  ASSERT_EQ(Trace().CloseTraceFile(), S_OK);

  const auto file = SessionFile();
  // The file name and the content both carry the session's time, so the name is matched by shape
  // and the content is compared after MaskTimes.
  EXPECT_TRUE(HasShape(file.filename().string(), "TestFgen_9999-99-99_99-99-99.xml"));
  EXPECT_EQ(MaskTimes(ReadFile(file)), kRevisionTraceFile);
}

TEST_F(TraceThroughDriver, AReportedFailureIsTracedAndStaysOnTheThread) {
  // Marked initialised so the wrapper's check lets the call through; an uninitialised object is
  // refused before its body runs and no record is written, as RefusedCallsWriteNoRecord shows.
  driver_->initialized_ = true;
  ASSERT_EQ(Trace().InitTrace(driver_->Identity().identifier), S_OK);
  const HRESULT hr = RunMember<ParameterTrace>(*driver_, {kLockObject}, [&] {
    // The option value holds each XML special character: the record below escapes the double
    // quote, ampersand and less-than but keeps > and ' as they are, while the thread's error info
    // keeps the raw text.
    return driver_->ReportError(framework::messages::kUnknownOptionValue, "a\"b&c<d>e'f");
  });
  EXPECT_EQ(hr, static_cast<HRESULT>(0x8004704C));
  ASSERT_EQ(Trace().CloseTraceFile(), S_OK);
  EXPECT_NE(ReadFile(SessionFile())
                .find("\t\t<HRESULT Value=\"0x8004704C\" Message=\"QARNFgen: The "
                      "'a&quot;b&amp;c&lt;d>e'f' value "
                      "in the option string is unknown.\"/>\r\n"),
            std::string::npos);
  // The same failure stays on the calling thread as error info, with its message unescaped.
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "QARNFgen: The 'a\"b&c<d>e'f' value in the option string is unknown.");
}

TEST_F(TraceThroughDriver, RefusedCallsWriteNoRecord) {
  // Both calls below are refused by the wrapper's checks, the first for the uninitialised object
  // and the second for the null output, so the closed file holds only the empty root element.
  ASSERT_EQ(Trace().InitTrace(driver_->Identity().identifier), S_OK);
  // Not initialised.
  EXPECT_EQ(RunMember<ParameterTrace>(*driver_, {kLockObject}, [&] { return driver_->LockObject(); }),
            static_cast<HRESULT>(0x8004701D));
  // A null output.
  EXPECT_EQ(RunMember<ParameterTrace>(*driver_, {kGetRevision, false, {{"val", nullptr}}},
                                      [&] { return driver_->get_Revision(nullptr); }),
            static_cast<HRESULT>(0x80047058));
  ASSERT_EQ(Trace().CloseTraceFile(), S_OK);
  EXPECT_EQ(ReadFile(SessionFile()), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");
}

TEST_F(TraceThroughDriver, SessionStartWithoutTraceOpensNoFile) {
  // Overrides SetUp's trace = 1: the session starts with S_OK but opens no file and does not
  // record.
  Trace().trace = 0;
  ASSERT_EQ(Trace().InitTrace(driver_->Identity().identifier), S_OK);
  EXPECT_FALSE(Trace().IsRecording());
  EXPECT_TRUE(std::filesystem::is_empty(cwd_.Dir()));
}

TEST_F(TraceThroughDriver, AFileThatCannotBeCreatedFailsTheSessionStart) {
  // A relative name inside a folder the working folder lacks, so creating the file fails,
  // InitTrace returns that failure and recording stays off.
  Trace().traceName = "missing/run";
  EXPECT_EQ(Trace().InitTrace(driver_->Identity().identifier), static_cast<HRESULT>(0x80070002));
  EXPECT_FALSE(Trace().IsRecording());
}

// A FIFO under the file's name, read by nobody or by someone, is refused
// at once instead of holding the session start (and the object's lock).
TEST_F(TraceThroughDriver, AFifoIsRefusedWithoutWaiting) {
  const test::TempFolder elsewhere;  // the folder's files are read as XML when the test ends
  const std::filesystem::path fifo = elsewhere / "pipe.xml";
  // The FIFO has no reader during the first attempt.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Trace().traceName = fifo.string();
  // start joins and leaves the apartment around InitTrace itself, so it does not rely on the
  // apartment of whichever thread runs it.
  const auto start = [&] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    const HRESULT hr = Trace().InitTrace(driver_->Identity().identifier);
    CoUninitialize();
    return hr;
  };
  EXPECT_EQ(WithoutWaitingOn(fifo, start), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  // A non-blocking reader is opened so the second attempt meets a FIFO that someone reads; that
  // attempt is refused the same way.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(WithoutWaitingOn(fifo, start), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  ::close(reader);
  // Neither refused start left recording on.
  EXPECT_FALSE(Trace().IsRecording());
}

TEST_F(TraceThroughDriver, ReleasingTheDriverEndsTheFile) {
  // Named so the file can be found afterwards; the driver is then released without CloseTraceFile,
  // and the release alone must end the open Method element and the root.
  Trace().traceName = "released";
  ASSERT_EQ(Trace().InitTrace(driver_->Identity().identifier), S_OK);
  compat::Bstr revision;
  ASSERT_EQ(GetRevision(revision.ReleaseAndGetAddressOf()), S_OK);
  driver_.Reset();
  EXPECT_TRUE(ReadFile(cwd_.Dir() / "released.xml").ends_with("\t</Method>\r\n</TraceRecords>\r\n"));
}

}  // namespace
}  // namespace qarn::test
