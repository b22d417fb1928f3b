/*
 * Exercises CallMember and CallMemberOn. Each takes a session handle plus parameter adapters
 * (Text, Number, Bool, Ignored, and the output, in/out and array kinds) and turns them into one
 * call on a member of the driver interface. Each test runs against a fresh FakeSession, whose
 * FakeDriver records every member call and can be scripted with a result, a description and
 * callbacks. The path the tests pin down runs in order: null checked outputs are refused first,
 * then the session is looked up, the member runs, and its HRESULT becomes a ViStatus. Outputs are
 * written on success and on a warning but not on a failure, and errors and warnings are recorded
 * on the session for Error() and ErrorOf to read back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "compat/core/LiveCountCheck.h"
#include "ivic/exports/ExportCall.h"
#include "ivic/support/FakeSession.h"
#include "support/Eventually.h"

namespace {

using namespace qarn::ivic::exports;
using qarn::test::FakeSession;

// kNullPointer comes back when a checked output pointer is VI_NULL. kUnmapped comes back when the
// member's HRESULT has no status of its own, as E_FAIL (0x80004005) shows below.
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kUnmapped = static_cast<ViStatus>(0x80000000u);

// Every test gets its own FakeSession, so the driver's recorded calls start empty; vi() is the
// handle passed to CallMember.
class ExportCall : public ::testing::Test {
 protected:
  FakeSession& Session() { return *session_; }
  qarn::test::FakeDriver& Driver() { return session_->Driver(); }
  ViSession vi() const { return session_->vi; }

 private:
  // Declared before session_, so it is constructed first and destroyed last, outliving the session
  // and its driver.
  LiveCountCheck counts_;
  std::unique_ptr<FakeSession> session_ = std::make_unique<FakeSession>();
};

// Adapters fit only the parameter types they were made for.
static_assert(CarriesValuesOf<FakeModeEnum, ViInt32>);
// LONG and the enum are accepted as carriers of ViInt32 values, while double and int16_t are
// refused, and ViInt32 does not carry a ViReal64. A member parameter of another width or kind
// therefore cannot silently take the adapter.
static_assert(CarriesValuesOf<LONG, ViInt32>);
static_assert(!CarriesValuesOf<double, ViInt32>);
static_assert(!CarriesValuesOf<ViInt32, ViReal64>);
static_assert(!CarriesValuesOf<int16_t, ViInt32>);

// Ignored{} takes no member parameter: "CH2", the second adapter, is the text the member records,
// and the BoolOut after it still receives the member's value as 1.
TEST_F(ExportCall, AnIgnoredParameterNeverReachesTheMember) {
  ViBoolean flag = 0;
  EXPECT_EQ(CallMember<&IFakeMembers::get_Flag>(vi(), Ignored{}, Text("CH2"), BoolOut(&flag, "Val")), VI_SUCCESS);
  EXPECT_EQ(Driver().calls.back().text, "CH2");
  EXPECT_EQ(flag, 1);
}

// ArrayOut accepts a null array but not a null actual-size pointer. Handle 9999 owns no session,
// yet the result is kNullPointer rather than the invalid-session status, so outputs are checked
// before the session is looked up.
TEST_F(ExportCall, NullOutputsAreRefusedInOrderBeforeTheSessionIsLookedUp) {
  ViInt32 actual = 0;
  // An invalid session still gets the pointer refusal, not the session's.
  EXPECT_EQ(CallMember<&IFakeMembers::RetrievePair>(9999, Number(ViInt32{1}),
                                                    ArrayOut<ViInt32>(3, nullptr, nullptr, "FirstActualSize"),
                                                    ArrayOut<ViInt32>(3, nullptr, nullptr, "SecondActualSize")),
            kNullPointer);
  // FirstActualSize is given here, so the refusal names the next null one, SecondActualSize:
  // outputs are checked in parameter order and the first null one is reported.
  EXPECT_EQ(CallMember<&IFakeMembers::RetrievePair>(vi(), Number(ViInt32{1}),
                                                    ArrayOut<ViInt32>(3, nullptr, &actual, "FirstActualSize"),
                                                    ArrayOut<ViInt32>(3, nullptr, nullptr, "SecondActualSize")),
            kNullPointer);
  EXPECT_EQ(Session().Error().second, "Parameter SecondActualSize is VI_NULL.");
  // Neither refused call reached the driver.
  EXPECT_TRUE(Driver().calls.empty());
}

// Handle 0 owns no session, yet the failure is still recorded under that handle and read back with
// ErrorOf(0). The BoolOut target keeps its 77.
TEST_F(ExportCall, AFailedFetchWritesNothingAndRecordsOnTheSession) {
  ViBoolean flag = 77;
  EXPECT_EQ(CallMember<&IFakeMembers::get_Flag>(0, Text("CH1"), BoolOut(&flag, "Val")),
            static_cast<ViStatus>(0xBFFA1190u));
  EXPECT_EQ(FakeSession::ErrorOf(0),
            std::make_pair(static_cast<ViStatus>(0xBFFA1190u), std::string("Invalid session handle.")));
  EXPECT_EQ(flag, 77);
}

// Bool(2) reaches the member as VARIANT_TRUE, so any nonzero ViBoolean counts as true.
// Text(nullptr) arrives as the driver's "<null>" rendering, and the non-ASCII UTF-8 bytes of the
// first text arrive unchanged.
TEST_F(ExportCall, BooleansTextsAndNumbersReachTheMemberConverted) {
  EXPECT_EQ(CallMember<&IFakeMembers::put_Flag>(vi(), Text("CH\xC3\xA4"), Bool(2)), VI_SUCCESS);
  EXPECT_EQ(CallMember<&IFakeMembers::put_Flag>(vi(), Text(nullptr), Bool(0)), VI_SUCCESS);
  EXPECT_EQ(CallMember<&IFakeMembers::put_Mode>(vi(), Number(ViInt32{1000})), VI_SUCCESS);
  EXPECT_EQ(CallMember<&IFakeMembers::put_Level>(vi(), Text(""), Number(0.25)), VI_SUCCESS);
  ASSERT_EQ(Driver().calls.size(), 4u);
  EXPECT_EQ(Driver().calls[0].text, "CH\xC3\xA4");
  EXPECT_EQ(Driver().calls[0].number, VARIANT_TRUE);
  EXPECT_EQ(Driver().calls[1].text, "<null>");
  EXPECT_EQ(Driver().calls[1].number, VARIANT_FALSE);
  EXPECT_EQ(Driver().calls[2].number, 1000);
  EXPECT_EQ(Driver().calls[3].real, 0.25);
}

// Each output adapter writes the member's value into the caller's variable on success: the flag as
// 1, and the ViInt32 and the in/out double as the member leaves them.
TEST_F(ExportCall, OutputsAreWrittenAsTheCallerExpects) {
  ViBoolean flag = 77;
  ViInt32 mode = 0;
  ViReal64 level = 0;
  EXPECT_EQ(CallMember<&IFakeMembers::get_Flag>(vi(), Text("CH1"), BoolOut(&flag, "Val")), VI_SUCCESS);
  EXPECT_EQ(CallMember<&IFakeMembers::get_Mode>(vi(), NumberOut(&mode, "Val")), VI_SUCCESS);
  EXPECT_EQ(CallMember<&IFakeMembers::Read>(vi(), Text("CH1"), InOutDouble(&level, "Value")), VI_SUCCESS);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(mode, 1000);
  EXPECT_EQ(level, 2.5);
  EXPECT_EQ(Driver().calls.back().real, 0.0);  // the in/out value starts at 0
}

// A failing HRESULT keeps its low bits in the returned status: 0x8004701D comes back as
// 0xBFFA001D. The member's description becomes the session's error text, and neither the number
// nor the text output is touched.
TEST_F(ExportCall, AFailureKeepsOutputsAndRecordsTheMembersDescription) {
  Driver().result = static_cast<HRESULT>(0x8004701Du);
  Driver().description = "QARNFgen: not connected";
  ViReal64 level = -1;
  char name[8] = "zzzzzzz";
  EXPECT_EQ(CallMember<&IFakeMembers::get_Level>(vi(), Text("CH1"), NumberOut(&level, "Val")),
            static_cast<ViStatus>(0xBFFA001Du));
  EXPECT_EQ(Session().Error().second, "QARNFgen: not connected");
  EXPECT_EQ(CallMember<&IFakeMembers::get_Name>(vi(), Number(ViInt32{1}), TextOut(8, name)),
            static_cast<ViStatus>(0xBFFA001Du));
  EXPECT_EQ(level, -1);
  EXPECT_STREQ(name, "zzzzzzz");
}

// A result with no mapped status comes back as kUnmapped with its hex value in the text.
// 0x80047020 maps to 0xBFFA0020 and, with no description scripted here, records "Unknown channel
// name.". A member on IFakeAbsent also ends in kUnmapped, reporting 0x80004002.
TEST_F(ExportCall, ResultsWithoutDescriptionsStillRecordTheirCause) {
  Driver().result = E_FAIL;
  EXPECT_EQ(CallMember<&IFakeMembers::Trigger>(vi()), kUnmapped);
  EXPECT_EQ(Session().Error(), std::make_pair(kUnmapped, std::string("Unexpected result 0x80004005.")));
  Driver().result = static_cast<HRESULT>(0x80047020u);
  EXPECT_EQ(CallMember<&IFakeMembers::Trigger>(vi()), static_cast<ViStatus>(0xBFFA0020u));
  EXPECT_EQ(Session().Error().second, "Unknown channel name.");
  EXPECT_EQ(CallMember<&IFakeAbsent::Nothing>(vi()), kUnmapped);
  EXPECT_EQ(Session().Error().second, "Unexpected result 0x80004002.");
}

// S_FALSE and any positive result, such as 5, are successes: the call returns VI_SUCCESS and the
// planted error stays on the session.
TEST_F(ExportCall, SuccessCodesRecordNothing) {
  Session().PlantError();
  Driver().result = S_FALSE;
  EXPECT_EQ(CallMember<&IFakeMembers::Trigger>(vi()), VI_SUCCESS);
  Driver().result = 5;
  EXPECT_EQ(CallMember<&IFakeMembers::Trigger>(vi()), VI_SUCCESS);
  EXPECT_EQ(Session().Error().second, "planted");
}

// TextOut returns the size the whole name needs, 7 characters plus the terminator = 8, whether the
// buffer is absent or too short; a 4-byte buffer gets 3 characters and a NUL. A warning
// (0x00047066 becomes 0x3FFA0066) replaces that size as the result, still copies into the 3-byte
// buffer and records its description. A null name from the member writes an empty string.
TEST_F(ExportCall, TextOutputsFollowTheCopyRuleAndAWarningStaysTheResult) {
  char name[8] = "zzzzzzz";
  Driver().name = u"CH12345";
  EXPECT_EQ(CallMember<&IFakeMembers::get_Name>(vi(), Number(ViInt32{1}), TextOut(0, nullptr)), 8);
  EXPECT_EQ(CallMember<&IFakeMembers::get_Name>(vi(), Number(ViInt32{1}), TextOut(4, name)), 8);
  EXPECT_STREQ(name, "CH1");
  Driver().result = static_cast<HRESULT>(0x00047066u);
  Driver().description = "QARNFgen: reset not supported";
  EXPECT_EQ(CallMember<&IFakeMembers::get_Name>(vi(), Number(ViInt32{1}), TextOut(3, name)),
            static_cast<ViStatus>(0x3FFA0066u));
  EXPECT_STREQ(name, "CH");
  EXPECT_EQ(Session().Error().second, "QARNFgen: reset not supported");
  Driver().result = S_OK;
  Driver().description.clear();
  Driver().nullName = true;
  EXPECT_EQ(CallMember<&IFakeMembers::get_Name>(vi(), Number(ViInt32{1}), TextOut(8, name)), VI_SUCCESS);
  EXPECT_STREQ(name, "");
}

// An input array with a null pointer reaches the member as a null array and still succeeds. A
// negative size refuses the call with 0xBFFA0010, naming the size parameter, before the member
// runs or the NumberOut is written. With two arrays, the first negative size is the one named, and
// each array keeps its own size (2 and 1).
TEST_F(ExportCall, InputArraysReachTheMemberOrRefuseTheCall) {
  double data[] = {0.5, -1.5, 2.0};
  ViInt32 handle = -7;
  EXPECT_EQ(CallMember<&IFakeMembers::Create>(vi(), Array<ViReal64>(3, data, "DataSize"), NumberOut(&handle, "Handle")),
            VI_SUCCESS);
  EXPECT_EQ(handle, 42);
  EXPECT_EQ(Driver().calls.back().doubles, std::vector<double>(data, data + 3));
  EXPECT_EQ(
      CallMember<&IFakeMembers::Create>(vi(), Array<ViReal64>(3, nullptr, "DataSize"), NumberOut(&handle, "Handle")),
      VI_SUCCESS);
  EXPECT_TRUE(Driver().calls.back().nullArray);
  const std::size_t before = Driver().calls.size();
  handle = -7;
  EXPECT_EQ(
      CallMember<&IFakeMembers::Create>(vi(), Array<ViReal64>(-1, data, "DataSize"), NumberOut(&handle, "Handle")),
      static_cast<ViStatus>(0xBFFA0010u));
  EXPECT_EQ(Session().Error().second, "Parameter DataSize is negative.");
  ViInt32 first[] = {1, 2};
  EXPECT_EQ(CallMember<&IFakeMembers::CreatePair>(vi(), Array<ViInt32>(-2, first, "FirstSize"),
                                                  Array<ViInt32>(2, first, "SecondSize"), NumberOut(&handle, "Val")),
            static_cast<ViStatus>(0xBFFA0010u));
  EXPECT_EQ(Session().Error().second, "Parameter FirstSize is negative.");
  EXPECT_EQ(Driver().calls.size(), before);
  EXPECT_EQ(handle, -7);
  EXPECT_EQ(CallMember<&IFakeMembers::CreatePair>(vi(), Array<ViInt32>(2, first, "FirstSize"),
                                                  Array<ViInt32>(1, first, "SecondSize"), NumberOut(&handle, "Val")),
            VI_SUCCESS);
  EXPECT_EQ(Driver().calls.back().integers, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Driver().calls.back().integers2, (std::vector<int32_t>{1}));
}

// One output-array case: the capacity passed to ArrayOut, whether the array pointer is null, and
// how many of the member's five elements (1.0 to 5.0) should land in out.
struct ArrayCase {
  const char* name;
  ViInt32 size;
  bool nullArray;
  int copied;
};

class ArrayOutput : public ExportCall, public ::testing::WithParamInterface<ArrayCase> {};

// actual always reports all 5 elements and the call succeeds whatever the capacity; slots past the
// copied count keep their -9.0 fill. A zero or negative capacity copies nothing but, unlike a
// negative input-array size, is not refused.
TEST_P(ArrayOutput, CopiesWhatFitsAndReportsAllThatIsThere) {
  double out[8];
  std::fill(std::begin(out), std::end(out), -9.0);
  ViInt32 actual = -1;
  EXPECT_EQ(CallMember<&IFakeMembers::Retrieve>(
                vi(), Number(ViInt32{3}),
                ArrayOut<ViReal64>(GetParam().size, GetParam().nullArray ? nullptr : out, &actual, "DataActualSize")),
            VI_SUCCESS);
  EXPECT_EQ(actual, 5);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[i], i < GetParam().copied ? i + 1.0 : -9.0) << i;
  }
}

// Eight exceeds the five elements there are, so only 5 are copied; the lambda names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(Sizes, ArrayOutput,
                         ::testing::Values(ArrayCase{"Three", 3, false, 3}, ArrayCase{"Eight", 8, false, 5},
                                           ArrayCase{"Zero", 0, false, 0}, ArrayCase{"Negative", -2, false, 0},
                                           ArrayCase{"NullArray", 8, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// CallMemberOn uses an interface pointer the caller already holds, so both calls go to the one
// object from GetDriverInterface. FixedTextOut takes only the 256-byte array, and a null NumberOut
// is still refused with kNullPointer.
TEST_F(ExportCall, TwoMembersOnOneInterfaceTheExportHolds) {
  qarn::compat::ComPtr<IFakeMembers> object;
  ASSERT_EQ(qarn::ivic::GetDriverInterface(vi(), &object), VI_SUCCESS);
  char first[256];
  std::memset(first, 'x', sizeof first);
  ViInt32 count = 0;
  EXPECT_EQ(CallMemberOn<&IFakeMembers::get_Name>(vi(), object.Get(), Number(ViInt32{2}), FixedTextOut(first)),
            VI_SUCCESS);
  EXPECT_EQ(CallMemberOn<&IFakeMembers::get_Count>(vi(), object.Get(), NumberOut(&count, "Val")), VI_SUCCESS);
  EXPECT_STREQ(first, "CH1");
  EXPECT_EQ(count, 8);
  EXPECT_EQ(CallMemberOn<&IFakeMembers::get_Count>(vi(), object.Get(), NumberOut<ViInt32>(nullptr, "Val")),
            kNullPointer);
}

// 0x7FFFFFFF doubles would need about 16 GiB (2147483647 × 8 bytes). The call returns 0xBFFA0056
// with the allocation message, the driver sees no call, and the handle keeps -7.
TEST_F(ExportCall, AnInputArrayThatCannotBeMadeRefusesTheCall) {
  double data[1] = {1.0};
  ViInt32 handle = -7;
  // More than the 2 GiB an array may hold: refused, never passed empty.
  EXPECT_EQ(CallMember<&IFakeMembers::Create>(vi(), Array<ViReal64>(0x7FFFFFFF, data, "DataSize"),
                                              NumberOut(&handle, "Handle")),
            static_cast<ViStatus>(0xBFFA0056u));
  EXPECT_EQ(Session().Error().second, "Could not allocate necessary memory.");
  EXPECT_TRUE(Driver().calls.empty());
  EXPECT_EQ(handle, -7);
}

// Trigger's callback starts a second thread that calls get_Count on the same session and waits up
// to kPatience for it. If CallMember held the session lock while Trigger ran, that call would
// block, the wait would time out and the expectation would fail. The thread is joined after the
// outer call returns.
TEST_F(ExportCall, TheSessionLockIsNotHeldWhileTheMemberRuns) {
  std::promise<void> otherCallDone;
  auto done = otherCallDone.get_future();
  std::thread other;
  Driver().onTrigger = [&] {
    other = std::thread([&] {
      ViInt32 count = 0;
      EXPECT_EQ(CallMember<&IFakeMembers::get_Count>(vi(), NumberOut(&count, "Val")), VI_SUCCESS);
      otherCallDone.set_value();
    });
    EXPECT_EQ(done.wait_for(qarn::test::kPatience), std::future_status::ready);
  };
  EXPECT_EQ(CallMember<&IFakeMembers::Trigger>(vi()), VI_SUCCESS);
  other.join();
}

// retrieveType makes the member hand back a VT_I4 array where ViReal64 elements are expected. The
// call ends in kUnmapped with 0x80020008 in the text, and neither the actual size nor any element
// is written.
TEST_F(ExportCall, AnArrayOfAnotherElementTypeIsRefusedAndNothingWritten) {
  Driver().retrieveType = VT_I4;
  double out[4] = {-9, -9, -9, -9};
  ViInt32 actual = -1;
  EXPECT_EQ(CallMember<&IFakeMembers::Retrieve>(vi(), Number(ViInt32{3}), ArrayOut<ViReal64>(4, out, &actual, "A")),
            kUnmapped);
  EXPECT_EQ(actual, -1);
  EXPECT_EQ(out[0], -9);
  EXPECT_EQ(Session().Error().second, "Unexpected result 0x80020008.");
}

// The member returns 3 elements for the first array, but only 2 fit, so 2 are copied and
// firstActual reports 3; the second array gets all 4. A short first output neither stops the
// second copy nor changes the VI_SUCCESS result.
TEST_F(ExportCall, TwoArrayOutputsBothCopyAndTheFirstNonZeroResultStands) {
  ViInt32 first[2] = {};
  ViInt32 second[8] = {};
  ViInt32 firstActual = -1;
  ViInt32 secondActual = -1;
  EXPECT_EQ(
      CallMember<&IFakeMembers::RetrievePair>(vi(), Number(ViInt32{1}), ArrayOut<ViInt32>(2, first, &firstActual, "W"),
                                              ArrayOut<ViInt32>(8, second, &secondActual, "L")),
      VI_SUCCESS);
  EXPECT_EQ(firstActual, 3);
  EXPECT_EQ(secondActual, 4);
  EXPECT_EQ(first[1], 11);
  EXPECT_EQ(second[3], 4);
}

}  // namespace
