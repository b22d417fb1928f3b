// The members with arrays, as one table: what reaches the implementation,
// what each array parameter holds afterwards, and that the caller's own
// arrays are neither changed nor destroyed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/debug/DebugCounters.h"
#include "driver/members/DriverOnMock.h"
#include "driver/members/TestArrays.h"

namespace qarn::test {
namespace {

namespace m = interfaces::members;

// The caller's arrays; each is destroyed by the test, so an array the member
// destroyed or leaked shows in the live count.
struct Arrays {
  // Null until a case's arrange sets them; output members write new arrays back through these
  // pointers.
  SAFEARRAY* first = nullptr;
  SAFEARRAY* second = nullptr;
  SAFEARRAY* third = nullptr;
  // Starts at the sentinel so the test can tell whether Create wrote a handle; only a successful
  // Create changes it, to the mock's integer 1000.
  LONG val = kLongSentinel;
};

// One table row: arrange prepares the arrays and the mock's script, call invokes one member, and
// the rest give the expected HRESULT, logged lines and rendered arrays.
struct ArrayCase {
  std::string name;
  std::function<void(Arrays&, Script&)> arrange;
  std::function<HRESULT(DriverOnMock&, Arrays&)> call;
  HRESULT result;
  std::vector<std::string> lines;
  std::string first;  // what each parameter holds afterwards ("caller's" for the array passed in)
  // Empty means the second parameter is not checked at all, unlike "null", which expects a null
  // pointer.
  std::string second = "";
};

// Lower bound 1, so a member that assumed zero-based input would misread it; rendered as R8@1{0.5,
// -0.5}.
SAFEARRAY* Reals() { return MakeArray<double>({0.5, -0.5}, 1); }
SAFEARRAY* Numbers() { return MakeArray<std::int32_t>({3, -4}, 1); }
// Two 2x2 bounds, rendered as "2-D"; members refuse it with E_INVALIDARG before logging a line.
SAFEARRAY* TwoDimensional() {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  return SafeArrayCreate(VT_R8, 2, bounds);
}
// A zero-based vector of two elements of VARIANT type, which a member expecting reals must refuse.
SAFEARRAY* Variants() { return SafeArrayCreateVector(VT_VARIANT, 0, 2); }
// An [in,out] array the caller passes in; the member must leave it alone.
SAFEARRAY* CallersOwn() { return MakeArray<double>({42.0}, 5); }

// The record the mock throws in the thrown rows; the member turns it into kCard rather than
// E_INVALIDARG.
link::QARNException CardRefusal() {
  return link::QARNException(static_cast<link::LinkStatus>(0x80068003),
                             "Driver error code 0x80068003 : Invalid value.");
}

// Each wrapper calls one member through DriverOnMock with fields of Arrays as its parameters, so
// the test body can inspect them afterwards.
HRESULT CreateWaveform(DriverOnMock& host, Arrays& a) {
  return host.Call<m::IQARNFgenArbitraryWaveform_Create>(&a.first, &a.val);
}
HRESULT CreateSequence(DriverOnMock& host, Arrays& a) {
  return host.Call<m::IQARNFgenArbitrarySequence_Create>(&a.first, &a.second, &a.val);
}
HRESULT RetrieveWaveform(DriverOnMock& host, Arrays& a) {
  // Handle 9 is passed straight through and appears in the logged line as Retrieve(9).
  return host.Call<m::IQARNFgenArbitraryWaveform_Retrieve>(LONG{9}, &a.first);
}
HRESULT WaveformList(DriverOnMock& host, Arrays& a) {
  return host.Call<m::IQARNFgenArbitraryWaveform_GetList>(&a.first);
}
HRESULT SequenceList(DriverOnMock& host, Arrays& a) {
  return host.Call<m::IQARNFgenArbitrarySequence_GetList>(&a.first);
}
HRESULT RetrieveSequence(DriverOnMock& host, Arrays& a) {
  return host.Call<m::IQARNFgenArbitrarySequence_Retrieve>(LONG{9}, &a.first, &a.second);
}
HRESULT Fit(DriverOnMock& host, Arrays& a) {
  // first and second are inputs, 4 is a plain input, and third receives the coefficients.
  return host.Call<m::IQARNFgenCalibration_LinearFit>(&a.first, &a.second, LONG{4}, &a.third);
}

constexpr HRESULT kInvalidArg = E_INVALIDARG;
// A card status is in neither library table: message 50.
constexpr HRESULT kCard = static_cast<HRESULT>(0x80044002);
// How CallersOwn() renders: one element at lower bound 5. Every caller's array must still render
// this way after the call.
const std::string kCallers = "R8@5{42}";

// Arrange step for rows that need no setup; Fill only makes the mock write its outputs.
void Nothing(Arrays&, Script&) {}
void Fill(Arrays&, Script& s) { s.fill = true; }

// Rows with no lines are refused before the implementation is reached. Thrown rows still expect
// their line, since the call reached the mock before it threw.
const ArrayCase kCases[] = {
    // Input arrays: any lower bound, read in index order.
    {"WaveformFromLowerBoundOne",
     [](Arrays& a, Script&) { a.first = Reals(); },
     CreateWaveform,
     S_OK,
     {"Arbitrary.Waveform.Create([0.5,-0.5])"},
     "R8@1{0.5, -0.5}"},
    {"WaveformNullDataRefused", Nothing, CreateWaveform, kInvalidArg, {}, "null"},
    {"WaveformTwoDimensionalRefused",
     [](Arrays& a, Script&) { a.first = TwoDimensional(); },
     CreateWaveform,
     kInvalidArg,
     {},
     "2-D"},
    {"WaveformOfNumbersRefused",
     [](Arrays& a, Script&) { a.first = Numbers(); },
     CreateWaveform,
     kInvalidArg,
     {},
     "I4@1{3, -4}"},
    {"WaveformOfVariantsRefused",
     [](Arrays& a, Script&) { a.first = Variants(); },
     CreateWaveform,
     kInvalidArg,
     {},
     "?{0, 0}"},
    {"SequenceWithNullLoopCount",
     [](Arrays& a, Script&) { a.first = Numbers(); },
     CreateSequence,
     S_OK,
     {"Arbitrary.Sequence.Create([3,-4], [])"},
     "I4@1{3, -4}",
     "null"},
    {"SequenceWithNullHandlesReadsNoLoopCount",
     [](Arrays& a, Script&) { a.second = Numbers(); },
     CreateSequence,
     S_OK,
     {"Arbitrary.Sequence.Create([], [])"},
     "null",
     "I4@1{3, -4}"},
    {"SequenceLoopCountOfRealsRefused",
     [](Arrays& a, Script&) {
       // Handles are integers but the loop count is reals, so the second array's type is refused.
       a.first = Numbers();
       a.second = Reals();
     },
     CreateSequence,
     kInvalidArg,
     {},
     "I4@1{3, -4}",
     "R8@1{0.5, -0.5}"},
    // Output arrays: a new array at lower bound 0; the caller's stays the caller's.
    {"EmptyHandleListIsAnEmptyArray",
     [](Arrays& a, Script&) { a.first = CallersOwn(); },
     WaveformList,
     S_OK,
     {"Arbitrary.Waveform.GetList()"},
     "I4{}"},
    {"SequenceListReplacesCallersArray",
     [](Arrays& a, Script& s) {
       // With fill set, the mock's {4, 5, 6} replaces the caller's array with a new zero-based
       // one; the caller's array is checked and destroyed at the end.
       a.first = CallersOwn();
       s.fill = true;
     },
     SequenceList,
     S_OK,
     {"Arbitrary.Sequence.GetList()"},
     "I4{4, 5, 6}"},
    {"RetrieveReplacesCallersArray",
     [](Arrays& a, Script& s) {
       a.first = CallersOwn();
       s.fill = true;
     },
     RetrieveWaveform,
     S_OK,
     {"Arbitrary.Waveform.Retrieve(9)"},
     "R8{1.5, -2.5, 3.25}"},
    {"RetrieveThrownLeavesCallersArray",
     [](Arrays& a, Script& s) {
       // The throw must leave first holding the caller's array, so it still renders as kCallers.
       a.first = CallersOwn();
       s.thrown = CardRefusal();
     },
     RetrieveWaveform,
     kCard,
     {"Arbitrary.Waveform.Retrieve(9)"},
     kCallers},
    {"SequenceRetrieveBuildsBoth",
     Fill,
     RetrieveSequence,
     S_OK,
     {"Arbitrary.Sequence.Retrieve(9)"},
     "I4{4, 5, 6}",
     "I4{4, 5, 6}"},
    {"SequenceRetrieveThrownBuildsNeither",
     [](Arrays& a, Script& s) {
       // Neither output is built: first keeps the caller's array and second stays null.
       a.first = CallersOwn();
       s.thrown = CardRefusal();
     },
     RetrieveSequence,
     kCard,
     {"Arbitrary.Sequence.Retrieve(9)"},
     kCallers,
     "null"},
    // LinearFit: the fit always runs; a failed read wins over its result.
    {"FitOfTwoArrays",
     [](Arrays& a, Script& s) {
       // Both inputs are read, and on success third is replaced by the mock's reals {1.5, -2.5,
       // 3.25}.
       a.first = Reals();
       a.second = Reals();
       a.third = CallersOwn();
       s.fill = true;
     },
     Fit,
     S_OK,
     {"Calibration.LinearFit([0.5,-0.5], [0.5,-0.5], 4)"},
     "R8@1{0.5, -0.5}",
     "R8@1{0.5, -0.5}"},
    {"FitWithNullDacRunsThenFails",
     [](Arrays& a, Script& s) {
       // first is null, yet the fit is still called and logged with an empty array; only
       // afterwards does the member return E_INVALIDARG.
       a.second = Reals();
       a.third = CallersOwn();
       s.fill = true;
     },
     Fit,
     kInvalidArg,
     {"Calibration.LinearFit([], [], 4)"},
     "null",
     "R8@1{0.5, -0.5}"},
    {"FitWithNullMeasuredRunsThenFails",
     [](Arrays& a, Script& s) {
       a.first = Reals();
       a.third = CallersOwn();
       s.fill = true;
     },
     Fit,
     kInvalidArg,
     {"Calibration.LinearFit([0.5,-0.5], [], 4)"},
     "R8@1{0.5, -0.5}",
     "null"},
    {"FitThrownWinsOverFailedRead",
     [](Arrays& a, Script& s) {
       // Both inputs are null and the mock throws: the thrown record's kCard wins over
       // E_INVALIDARG.
       a.third = CallersOwn();
       s.thrown = CardRefusal();
     },
     Fit,
     kCard,
     {"Calibration.LinearFit([], [], 4)"},
     "null",
     "null"},
    {"FitOfTwoDimensionalDacRefused",
     [](Arrays& a, Script&) {
       // The shape check refuses before any call, so no line is logged.
       a.first = TwoDimensional();
       a.second = Reals();
     },
     Fit,
     kInvalidArg,
     {},
     "2-D",
     "R8@1{0.5, -0.5}"},
};

void PrintTo(const ArrayCase& c, std::ostream* out) { *out << c.name; }

class ArrayMembers : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(ArrayMembers, Behave) {
  const ArrayCase& c = GetParam();
  DriverOnMock host;
  // Taken after host is built, so only allocations made from here on must balance at the final
  // check.
  const compat::debug::LiveCounts before = compat::debug::TakeLiveCounts();
  Arrays arrays;
  c.arrange(arrays, host.script());
  // A copy of the pointers as passed, used later to see which arrays the member replaced.
  const Arrays passed = arrays;
  EXPECT_EQ(c.call(host, arrays), c.result);
  EXPECT_EQ(host.Lines(), c.lines);
  // The in-out parameters of the output members, the inputs elsewhere
  // (Coefficient is the third).
  const bool fit = c.name.rfind("Fit", 0) == 0;
  EXPECT_EQ(RenderArray(arrays.first), c.first);
  // Only a successful Create, recognised by its single logged line, writes the handle. For
  // example, WaveformFromLowerBoundOne expects 1000, while refused rows keep kLongSentinel.
  const bool created = c.result == S_OK && c.lines.size() == 1 && c.lines[0].find(".Create(") != std::string::npos;
  EXPECT_EQ(arrays.val, created ? 1000 : kLongSentinel);
  if (!c.second.empty()) {
    EXPECT_EQ(RenderArray(arrays.second), c.second);
  }
  if (fit) {
    const bool built = c.result == S_OK;
    // The coefficient pointer must still be the caller's on failure and must differ on success.
    EXPECT_EQ(arrays.third == passed.third, !built) << "Coefficient replaced only on success";
    if (built) {
      EXPECT_EQ(RenderArray(arrays.third), "R8{1.5, -2.5, 3.25}");
    }
  }
  // The caller's arrays that were replaced are still alive and unchanged.
  for (SAFEARRAY* const* own : {&passed.first, &passed.second, &passed.third}) {
    // Only arrays no longer held by any field are checked and destroyed here, so none is destroyed
    // twice; those still held are destroyed just below.
    if (*own != nullptr && *own != arrays.first && *own != arrays.second && *own != arrays.third) {
      EXPECT_EQ(RenderArray(*own), kCallers);
      SafeArrayDestroy(*own);
    }
  }
  // Destroys whatever each field now holds, whether the caller's array or one the member built.
  SafeArrayDestroy(arrays.first);
  SafeArrayDestroy(arrays.second);
  SafeArrayDestroy(arrays.third);
  // Clears the thread's error information, which holds its own text, so that text does not count
  // as a leak.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// Each instance is named after its row, so row names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Table, ArrayMembers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ArrayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qarn::test
