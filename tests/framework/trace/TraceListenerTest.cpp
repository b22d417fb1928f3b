/*
 * Tests how a TraceContext loads listener classes from the trace-listener category and sends each
 * outermost method record to them. The fixture initializes COM for each test. Register runs the
 * registration program on the listener module, then opens the module with dlopen and clears its
 * shared log through the exported function, so counts start at zero. NestedCall builds an outer
 * and an inner CMethodTrace in one scope, so the inner record ends inside the outer. Only the
 * outer record's end produces a listener event.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "compat/base/Apartment.h"
#include "framework/trace/CMethodTrace.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceListenerModule.h"
#include "framework/trace/TraceTestSupport.h"

namespace {

using qarn::framework::CMethodTrace;
using qarn::framework::CTraceParameter;
using qarn::framework::TraceContext;
using qarn::test::ListenerLog;

class TraceListeners : public qarn::test::TraceFolderTest {
 protected:
  void SetUp() override {
    // A multithreaded apartment, balanced by the CoUninitialize in TearDown.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    qarn::test::SetUpTestTrace(trace_);
  }
  void TearDown() override {
    // The file is closed and the listeners released before COM is uninitialized, because the
    // listeners are COM objects.
    trace_.CloseTraceFile();
    trace_.listeners.clear();
    CoUninitialize();
    TraceFolderTest::TearDown();
  }

  void Register() {
    ASSERT_EQ(qarn::test::RunProgram({QARN_REGSVR, QARN_TRACE_LISTENER_MODULE}), 0);
    void* module = ::dlopen(QARN_TRACE_LISTENER_MODULE, RTLD_NOW);
    ASSERT_NE(module, nullptr);
    auto logOf = reinterpret_cast<void* (*)()>(::dlsym(module, qarn::test::kListenerLogExport));
    ASSERT_NE(logOf, nullptr);
    // The log is reset below, so events left by earlier tests do not count.
    log_ = static_cast<ListenerLog*>(logOf());
    *log_ = ListenerLog{};
  }

  // An outer call "Outer" that makes an inner call "Inner".
  void NestedCall() {
    HRESULT outerResult = S_OK;
    // The outer record carries one Int32 parameter. The inner record is built after it, so it is
    // destroyed first and its record nests inside the outer one.
    CMethodTrace outer(&trace_, "I", "Outer", &outerResult, {new CTraceParameter("n", int32_t{1})});
    HRESULT innerResult = S_OK;
    CMethodTrace inner(&trace_, "I", "Inner", &innerResult, {});
  }

  TraceContext trace_;
  ListenerLog* log_ = nullptr;
};

TEST_F(TraceListeners, EachOutermostRecordReachesEveryListenerOnce) {
  Register();
  ASSERT_EQ(trace_.LoadTraceListeners(), S_OK);
  // The class without IDispatch and the one that cannot be made are skipped.
  EXPECT_EQ(trace_.listeners.size(), 3u);
  ASSERT_EQ(trace_.StartTraceFile(), S_OK);
  NestedCall();
  {
    HRESULT hr = S_OK;
    CMethodTrace second(&trace_, "I", "Second", &hr, {});
  }
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);

  // The nested call and "Second" are the two outermost records; "Inner" travels inside the first
  // record and is never sent on its own.
  ASSERT_EQ(log_->recorded.size(), 2u);
  // A listener failing inside the event does not keep the next one from it.
  EXPECT_EQ(log_->failedCalls, 2);
  const std::string file = qarn::test::ReadFile(cwd_.Dir() / "run.xml");
  const std::size_t first = file.find("<Method Name=\"Outer\"");
  // The outer record ends with the first end tag at its own depth.
  const std::string firstEnd = "\n\t</Method>\r\n";
  // The event text runs from the outer start tag through its first closing tag at depth one,
  // including the CRLF.
  const std::size_t end = file.find(firstEnd) + firstEnd.size();
  const auto& event = log_->recorded[0];
  EXPECT_EQ(event.processId, static_cast<uint32_t>(::getpid()));
  EXPECT_EQ(event.session, "QARNFgen");
  EXPECT_EQ(event.kind, 1);
  EXPECT_EQ(event.text, file.substr(first, end - first));
  EXPECT_NE(event.text.find("\t\t<Method Name=\"Inner\""), std::string::npos);
  EXPECT_TRUE(log_->recorded[1].text.starts_with("<Method Name=\"Second\""));
  // Once the file is closed, no record text is left waiting for listeners.
  EXPECT_TRUE(trace_.pendingText.empty());
}

TEST_F(TraceListeners, ReloadingReplacesTheListenersInsteadOfAddingToThem) {
  Register();
  ASSERT_EQ(trace_.LoadTraceListeners(), S_OK);
  ASSERT_EQ(trace_.LoadTraceListeners(), S_OK);
  EXPECT_EQ(trace_.listeners.size(), 3u);
  ASSERT_EQ(trace_.StartTraceFile(), S_OK);
  NestedCall();
  // Loading twice still gives three listeners, and the one record reaches the recording listener
  // exactly once.
  EXPECT_EQ(log_->recorded.size(), 1u);
}

TEST_F(TraceListeners, WithoutListenersTracingWorksAndKeepsNoText) {
  // Without registration in this test the category gives no listeners, and tracing keeps no text
  // for them.
  ASSERT_EQ(trace_.LoadTraceListeners(), S_OK);
  EXPECT_TRUE(trace_.listeners.empty());
  ASSERT_EQ(trace_.StartTraceFile(), S_OK);
  NestedCall();
  EXPECT_TRUE(trace_.pendingText.empty());
  ASSERT_EQ(trace_.CloseTraceFile(), S_OK);
  EXPECT_NE(qarn::test::ReadFile(cwd_.Dir() / "run.xml").find("<Method Name=\"Inner\""), std::string::npos);
}

TEST_F(TraceListeners, WithoutComTheCategoriesCannotBeRead) {
  // Listeners are found through the category manager, so loading without COM fails with
  // CO_E_NOTINITIALIZED. COM is initialized again so that TearDown's CoUninitialize stays
  // balanced.
  CoUninitialize();
  EXPECT_EQ(trace_.LoadTraceListeners(), CO_E_NOTINITIALIZED);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
}

}  // namespace
