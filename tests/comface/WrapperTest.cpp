// The member wrapper with the test class: the order of its checks, what it
// does with each kind of parameter, error information, the call context on
// every path, and the object lock across threads.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "AllocationFailure.h"
#include "comface/support/FaceTestSupport.h"
#include "compat/automation/SafeArray.h"
#include "framework/trace/TraceTestSupport.h"
#include "support/Eventually.h"

namespace qarn::test {
namespace {

namespace members = interfaces::members;
using compat::ComPtr;

// Result of a member that needs an established connection when the object is not initialized.
constexpr HRESULT kNotInitialized = static_cast<HRESULT>(0x8004701D);
// Result the wrapper gives for a null pointer argument.
constexpr HRESULT kNullPointer = static_cast<HRESULT>(0x80047058);
// Failure scripted into operations; the exception test expects the same value for a general
// exception.
constexpr HRESULT kScriptedFailure = static_cast<HRESULT>(0x80044002);

class WrapperTest : public FaceTest {
 protected:
  // Marks the object initialized so the wrapper's first check passes.
  void Initialize() { Object().SetInitialized(true); }

  // The refusal's description and interface id, taken off the thread.
  static void ExpectNullPointerReport(const char* member, const char* parameter, const IID& iid) {
    // Taking the information clears it, so each report is checked once and does not leak into the
    // next check.
    const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->description,
              std::string("QARNFgen: Null pointer passed for method '") + member + "', parameter '" + parameter + "'.");
    EXPECT_EQ(info->interfaceId, iid);
  }
};

TEST_F(WrapperTest, NotInitialisedIsReportedBeforeAnyPointerAndTouchesNothing) {
  // Preset to a value that is neither true nor false, so any write by the member would show.
  VARIANT_BOOL enabled = 7;
  const ComPtr<IQARNFgenOutput> output = Get<IQARNFgenOutput>();
  EXPECT_EQ(output->get_Enabled(channel_.Get(), &enabled), kNotInitialized);
  EXPECT_EQ(enabled, 7);
  // Even with a null output, the initialization check comes first and gives its own result.
  EXPECT_EQ(output->get_Enabled(channel_.Get(), nullptr), kNotInitialized);
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "QARNFgen: A connection to the instrument has not been established.");
  EXPECT_EQ(info->interfaceId, IID_IQARNFgenOutput);
  EXPECT_TRUE(Called().empty());
}

TEST_F(WrapperTest, MembersWithoutTheCheckRunUninitialised) {
  VARIANT_BOOL initialized = 7;
  // These members skip the initialization check and reach their operations uninitialized;
  // get_Initialized reports VARIANT_FALSE.
  EXPECT_EQ(Get<IIviDriver>()->get_Initialized(&initialized), S_OK);
  EXPECT_EQ(initialized, VARIANT_FALSE);
  EXPECT_EQ(Get<IQARNFgenPlatform>()->CloseLogFile(), S_OK);
  EXPECT_EQ(Called(), (std::vector<const interfaces::MemberInfo*>{&members::IIviDriver_get_Initialized,
                                                                  &members::IQARNFgenPlatform_CloseLogFile}));
}

// The first null pointer in declaration order names the refusal; nothing
// is called and no output changes.
TEST_F(WrapperTest, FirstNullPointerInDeclarationOrderIsReported) {
  Initialize();
  LONG code = 5;
  BSTR message = reinterpret_cast<BSTR>(0x1);
  const ComPtr<IIviDriverUtility> utility = Get<IIviDriverUtility>();
  // With both pointers null, the first in declaration order, ErrorCode, names the refusal.
  EXPECT_EQ(utility->ErrorQuery(nullptr, nullptr), kNullPointer);
  ExpectNullPointerReport("ErrorQuery", "ErrorCode", IID_IIviDriverUtility);
  EXPECT_EQ(utility->ErrorQuery(&code, nullptr), kNullPointer);
  ExpectNullPointerReport("ErrorQuery", "ErrorMessage", IID_IIviDriverUtility);
  // The refused call left the valid output untouched.
  EXPECT_EQ(code, 5);

  SAFEARRAY* loops = nullptr;
  LONG handle = 9;
  const ComPtr<IQARNFgenArbitrarySequence> sequence = Get<IQARNFgenArbitrarySequence>();
  // Each Create names the first null parameter in its own declaration order, under its own
  // interface.
  EXPECT_EQ(sequence->Create(nullptr, &loops, &handle), kNullPointer);
  ExpectNullPointerReport("Create", "WfmHandle", IID_IQARNFgenArbitrarySequence);
  EXPECT_EQ(sequence->Create(&loops, &loops, nullptr), kNullPointer);
  ExpectNullPointerReport("Create", "val", IID_IQARNFgenArbitrarySequence);
  EXPECT_EQ(handle, 9);
  EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->Create(nullptr, &handle), kNullPointer);
  ExpectNullPointerReport("Create", "Data", IID_IQARNFgenArbitraryWaveform);

  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Enabled(channel_.Get(), nullptr), kNullPointer);
  ExpectNullPointerReport("get_Enabled", "val", IID_IQARNFgenOutput);
  EXPECT_EQ(Get<IIviDriver>()->get_DriverOperation(nullptr), kNullPointer);
  ExpectNullPointerReport("get_DriverOperation", "val", IID_IIviDriver);
  // No null-pointer refusal reached any operation.
  EXPECT_TRUE(Called().empty());
  (void)message;
}

// Accepted calls clear [out,retval] values only, also when the operation
// then fails; other outputs and [in,out] values reach it as given.
TEST_F(WrapperTest, AcceptedCallsClearOnlyRetvalOutputs) {
  Initialize();
  Operations().Script(members::IQARNFgenOutput_get_Enabled, kScriptedFailure);
  VARIANT_BOOL enabled = VARIANT_TRUE;
  // The [out,retval] value is cleared to VARIANT_FALSE before the operation runs, so it stays
  // cleared even though the operation fails.
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Enabled(channel_.Get(), &enabled), kScriptedFailure);
  EXPECT_EQ(enabled, VARIANT_FALSE);

  double impedance = 50.0;
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Impedance(channel_.Get(), &impedance), S_OK);
  EXPECT_EQ(impedance, 0.0);

  compat::Bstr name(u"old");
  BSTR given = name.Get();
  BSTR nameOut = given;
  // The BSTR output is set to null without being freed, so `name` still owns and frees the old
  // string.
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Name(1, &nameOut), S_OK);
  EXPECT_EQ(nameOut, nullptr);  // cleared, not freed: the caller still owns `name`

  IQARNFgenOutput* child = reinterpret_cast<IQARNFgenOutput*>(0x1);
  EXPECT_EQ(Get<IQARNFgen>()->get_Output(&child), S_OK);  // the recording operation writes nothing
  EXPECT_EQ(child, nullptr);

  LONG code = 5;
  BSTR message = given;
  // ErrorQuery's outputs are not retval values, so they reach the operation as given and stay
  // unchanged.
  EXPECT_EQ(Get<IIviDriverUtility>()->ErrorQuery(&code, &message), S_OK);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(message, given);

  double value = 2.5;
  EXPECT_EQ(
      Get<IQARNFgenCalibration>()->Read(channel_.Get(), QARNFgenCalibrationConstantEnum{}, 1.0, VARIANT_TRUE, &value),
      S_OK);
  EXPECT_EQ(value, 2.5);

  SAFEARRAY* handles = reinterpret_cast<SAFEARRAY*>(0x10);
  EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->GetList(&handles), S_OK);
  // The array pointer is left as given, not cleared.
  EXPECT_EQ(handles, reinterpret_cast<SAFEARRAY*>(0x10));
}

TEST_F(WrapperTest, SucceedingCallLeavesNoEarlierErrorInformation) {
  Initialize();
  Operations().Script(members::IQARNFgenOutput_put_Enabled, S_OK);
  // This refusal puts error information on the thread; the successful call that follows must
  // remove it.
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Enabled(channel_.Get(), nullptr), kNullPointer);
  EXPECT_EQ(Get<IQARNFgenOutput>()->put_Enabled(channel_.Get(), VARIANT_TRUE), S_OK);
  EXPECT_FALSE(TakeThreadErrorInfo().has_value());
}

TEST_F(WrapperTest, CallContextIsPoppedOnEveryPath) {
  const ComPtr<IQARNFgenOutput> output = Get<IQARNFgenOutput>();
  VARIANT_BOOL enabled = 0;
  // Checked on four paths in turn: not initialized, null pointer, scripted failure, success; the
  // stack is empty after each.
  EXPECT_EQ(output->get_Enabled(channel_.Get(), &enabled), kNotInitialized);
  EXPECT_TRUE(Object().CallContexts().IsEmpty());
  Initialize();
  EXPECT_EQ(output->get_Enabled(channel_.Get(), nullptr), kNullPointer);
  EXPECT_TRUE(Object().CallContexts().IsEmpty());
  Operations().Script(members::IQARNFgenOutput_get_Enabled, kScriptedFailure);
  EXPECT_EQ(output->get_Enabled(channel_.Get(), &enabled), kScriptedFailure);
  EXPECT_TRUE(Object().CallContexts().IsEmpty());
  Operations().Script(members::IQARNFgenOutput_get_Enabled, S_OK);
  EXPECT_EQ(output->get_Enabled(channel_.Get(), &enabled), S_OK);
  EXPECT_TRUE(Object().CallContexts().IsEmpty());
}

// Memory running out while the trace records are made (they are made only
// while the trace records): the member answers E_OUTOFMEMORY, its context is
// popped and the lock is free again.
TEST_F(WrapperTest, OutOfMemoryInTheTraceRecordsGivesEverythingBack) {
  Initialize();
  const TempWorkingDir dir;
  StartTrace("memory");
  const ComPtr<IQARNFgenOutput> output = Get<IQARNFgenOutput>();
  VARIANT_BOOL enabled = 0;
  // A first call with working allocations, so the later failure hits only the allocations made per
  // call.
  ASSERT_EQ(output->get_Enabled(channel_.Get(), &enabled), S_OK);  // descriptor and stack made
  Operations().Clear();
  HRESULT hr = S_OK;
  {
    // Allocations fail only inside this scope; the result is read after it ends.
    const FailingAllocations failing;
    hr = output->get_Enabled(channel_.Get(), &enabled);
  }
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_TRUE(Called().empty());
  EXPECT_TRUE(Object().CallContexts().IsEmpty());
  // The call runs on another thread, so a lock still held after the failure would block it.
  std::thread other([&] { EXPECT_EQ(output->get_Enabled(channel_.Get(), &enabled), S_OK); });
  other.join();
  StopTrace();
}

// No exception leaves a member: out of memory is E_OUTOFMEMORY, any other
// failure an HRESULT with its description.
TEST_F(WrapperTest, ExceptionsFromTheImplementationBecomeResults) {
  Initialize();
  const ComPtr<IQARNFgenOutput> output = Get<IQARNFgenOutput>();
  // A general exception's message becomes the description, with the "QARNFgen: " prefix added.
  Object().SetDuringOperation([] { throw std::runtime_error("Card went away."); });
  EXPECT_EQ(output->put_Enabled(channel_.Get(), VARIANT_TRUE), kScriptedFailure);
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "QARNFgen: Card went away.");
  EXPECT_EQ(info->interfaceId, IID_IQARNFgenOutput);
  // std::bad_alloc becomes E_OUTOFMEMORY, and the context is still popped.
  Object().SetDuringOperation([] { throw std::bad_alloc(); });
  EXPECT_EQ(output->put_Enabled(channel_.Get(), VARIANT_TRUE), E_OUTOFMEMORY);
  EXPECT_TRUE(Object().CallContexts().IsEmpty());
}

// Refused calls leave no record; a password never appears in the clear.
TEST_F(WrapperTest, TraceHasNoRefusedCallsAndMasksThePassword) {
  const TempWorkingDir dir;
  StartTrace("calls");
  VARIANT_BOOL enabled = 0;
  // Refused for not being initialized, then, below, for a null pointer; neither may leave a
  // get_Enabled record.
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Enabled(channel_.Get(), &enabled), kNotInitialized);
  Initialize();
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Enabled(channel_.Get(), nullptr), kNullPointer);
  BSTR file = nullptr;
  EXPECT_EQ(Get<IQARNFgenCalibration>()->get_File(2, 4321, &file), S_OK);
  StopTrace();
  const std::string text = ReadFile(dir.Dir() / "calls.xml");
  EXPECT_EQ(text.find("get_Enabled"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=\"get_File\" Interface=\"IQARNFgenCalibration\""), std::string::npos) << text;
  EXPECT_NE(text.find("Name=\"Password\""), std::string::npos) << text;
  EXPECT_NE(text.find("********"), std::string::npos) << text;
  // The Password argument 4321 is written as "********" and never as its digits.
  EXPECT_EQ(text.find("4321"), std::string::npos) << text;
}

// Two calls that wait inside their operations for each other: they meet
// when they run side by side and give up when they take turns.
class Meeting {
 public:
  explicit Meeting(std::chrono::milliseconds patience) : patience_(patience) {}

  // The first caller to arrive waits up to the patience for a second, with the mutex released
  // while it waits. If both run at once, each sees two arrivals and `met_` reaches 2. If they take
  // turns, the first times out alone and the second finds `arrived_` already 2, so `met_` is 1.
  void Arrive() {
    std::unique_lock hold(lock_);
    ++arrived_;
    changed_.notify_all();
    if (changed_.wait_for(hold, patience_, [this] { return arrived_ >= 2; })) {
      ++met_;
    }
  }
  // Read without the lock, so it is only meaningful after both threads have joined.
  int Met() const { return met_; }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int arrived_ = 0;
  int met_ = 0;
  std::chrono::milliseconds patience_;
};

void CallFromTwoThreads(IQARNFgenOutput* first, IQARNFgenOutput* second) {
  // Each thread builds its own channel string and expects its put_Enabled to succeed.
  const auto call = [](IQARNFgenOutput* output) {
    compat::Bstr channel(u"CH1");
    EXPECT_EQ(output->put_Enabled(channel.Get(), VARIANT_TRUE), S_OK);
  };
  std::thread a(call, first);
  std::thread b(call, second);
  // Both threads are joined before the results are read.
  a.join();
  b.join();
}

TEST_F(WrapperTest, OneObjectsCallsNeverOverlap) {
  Initialize();
  // With calls serialized, the first caller waits its 100 ms alone, leaves, and only the second
  // finds both arrivals.
  Meeting meeting(std::chrono::milliseconds(100));
  Object().SetDuringOperation([&meeting] { meeting.Arrive(); });
  const ComPtr<IQARNFgenOutput> output = Get<IQARNFgenOutput>();
  CallFromTwoThreads(output.Get(), output.Get());
  // At most one call was inside the object at any moment.
  EXPECT_EQ(Object().MostAtOnce(), 1);
  EXPECT_EQ(meeting.Met(), 1);  // only the second, which found the first gone
}

TEST_F(WrapperTest, TwoObjectsCallsRunSideBySide) {
  Initialize();
  // Each object has its own lock, so both calls wait inside at once and both meet.
  Meeting meeting(kPatience);
  const ComPtr<TestFaceObject> other = CreateTestFace();
  other->SetInitialized(true);
  Object().SetDuringOperation([&meeting] { meeting.Arrive(); });
  other->SetDuringOperation([&meeting] { meeting.Arrive(); });
  // The static_cast gives Query an interface pointer of the second object, so each thread calls a
  // different object.
  CallFromTwoThreads(Get<IQARNFgenOutput>().Get(),
                     Query<IQARNFgenOutput>(static_cast<ISupportErrorInfo*>(other.Get())).Get());
  EXPECT_EQ(meeting.Met(), 2);
}

}  // namespace
}  // namespace qarn::test
