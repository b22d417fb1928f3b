// COM arrays to lists and back.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/debug/DebugCounters.h"
#include "compat/text/Bstr.h"
#include "driver/arrays/SafeArrayConversion.h"
#include "driver/arrays/SafeArraySampleSink.h"
#include "driver/support/DriverFixture.h"
#include "framework/support/ErrorInfoReader.h"

namespace qarn::test {
namespace {

using driver::SafeArrayToVector;
using driver::VectorToSafeArray;

// Owns an array made for a case.
struct ArrayOwner {
  // Destroys the array in its destructor, including one a conversion handed back.
  SAFEARRAY* array = nullptr;
  ~ArrayOwner() { SafeArrayDestroy(array); }
};

// Element i is stored at index lower + i; with LONG's maximum as the lower bound and one element,
// that index is the maximum itself.
SAFEARRAY* Doubles(LONG lower, const std::vector<double>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, lower, static_cast<ULONG>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const LONG at = lower + static_cast<LONG>(i);
    double value = values[i];
    EXPECT_EQ(SafeArrayPutElement(array, &at, &value), S_OK);
  }
  return array;
}

struct ReadCase {
  const char* name;
  SAFEARRAY* (*make)();
  std::vector<double> list;
  HRESULT status;
};

const ReadCase kReadCases[] = {
    {"LowerBoundOne",
     [] {
       return Doubles(1, {0.5, -0.5});
     },
     {0.5, -0.5},
     S_OK},
    {"LowerBoundMinusThree",
     [] {
       return Doubles(-3, {1, 2, 3, 4});
     },
     {1, 2, 3, 4},
     S_OK},
    {"LowerBoundAtTheTopOfTheRange", [] { return Doubles(std::numeric_limits<LONG>::max(), {2.5}); }, {2.5}, S_OK},
    {"UpperBoundBelowLowerBound", [] { return Doubles(5, {}); }, {}, S_OK},
    {"NullArray", []() -> SAFEARRAY* { return nullptr; }, {}, E_INVALIDARG},
    {"TwoDimensions",
     [] {
       const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
       return SafeArrayCreate(VT_R8, 2, bounds);
     },
     {},
     E_INVALIDARG},
    {"Variants", [] { return SafeArrayCreateVector(VT_VARIANT, 0, 2); }, {}, E_INVALIDARG},
    {"Strings", [] { return SafeArrayCreateVector(VT_BSTR, 0, 2); }, {}, E_INVALIDARG},
    {"IntegersForDoubles", [] { return SafeArrayCreateVector(VT_I4, 0, 2); }, {}, E_INVALIDARG},
};

class SafeArrayToVectorTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SafeArrayToVectorTest, ReadsTheFirstDimensionInOrder) {
  const ReadCase& c = GetParam();
  const ArrayOwner owner{c.make()};
  const auto reading = SafeArrayToVector<double>(owner.array);
  EXPECT_EQ(reading.list, c.list);
  // A failed reading must still leave the list empty; only that the status failed is checked, not
  // which code.
  if (c.status == S_OK) {
    EXPECT_EQ(reading.status, S_OK);
  } else {
    // A null array fails at its bounds; a misshapen one is refused.
    EXPECT_TRUE(FAILED(reading.status));
  }
}

INSTANTIATE_TEST_SUITE_P(Arrays, SafeArrayToVectorTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The int32 reading refuses a two-dimensional array and an array of doubles with E_INVALIDARG in
// particular.
TEST(SafeArrayToVector, MisshapenArraysAreRefusedWithInvalidArgument) {
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  const ArrayOwner square{SafeArrayCreate(VT_I4, 2, bounds)};
  EXPECT_EQ(SafeArrayToVector<int32_t>(square.array).status, E_INVALIDARG);
  const ArrayOwner doubles{Doubles(0, {1.0})};
  EXPECT_EQ(SafeArrayToVector<int32_t>(doubles.array).status, E_INVALIDARG);
}

class VectorToSafeArrayTest : public MockDriverTest {};

TEST_F(VectorToSafeArrayTest, BuildsANewArrayOfLowerBoundZero) {
  const ArrayOwner callers{Doubles(4, {9.0})};
  // Starts out holding the caller's array, so the checks below show it is replaced by a new one,
  // never written into.
  SAFEARRAY* out = callers.array;
  ASSERT_EQ(VectorToSafeArray<double>(Driver(), {0.25, -1.0, 3.0}, VT_R8, &out), S_OK);
  const ArrayOwner made{out};
  EXPECT_NE(out, callers.array);
  LONG lower = -1;
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetLBound(out, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(out, 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  // Three elements from lower bound 0 give an upper bound of 2.
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayToVector<double>(out).list, (std::vector<double>{0.25, -1.0, 3.0}));
  // The caller's own array is untouched and still the caller's.
  EXPECT_EQ(SafeArrayToVector<double>(callers.array).list, std::vector<double>{9.0});
}

TEST_F(VectorToSafeArrayTest, EmptyListGivesAnArrayOfNoElements) {
  SAFEARRAY* out = nullptr;
  ASSERT_EQ(VectorToSafeArray<int32_t>(Driver(), {}, VT_I4, &out), S_OK);
  const ArrayOwner made{out};
  ASSERT_NE(out, nullptr);
  VARTYPE type = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(out, &type), S_OK);
  EXPECT_EQ(type, VT_I4);
  EXPECT_TRUE(SafeArrayToVector<int32_t>(out).list.empty());
}

TEST_F(VectorToSafeArrayTest, CreationFailureReportsOutOfMemoryAndNullsTheOutput) {
  // A non-null start value shows that a failure writes null to the output.
  SAFEARRAY* out = reinterpret_cast<SAFEARRAY*>(0x1);
  // VT_EMPTY cannot be an element type: creation fails as it would without memory.
  EXPECT_EQ(static_cast<uint32_t>(VectorToSafeArray<double>(Driver(), {1.0}, VT_EMPTY, &out)), 0x80047056u);
  EXPECT_EQ(out, nullptr);
  // The failure also leaves error info on the thread with the driver's out-of-memory text.
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "QARNFgen: Could not allocate necessary memory.");
}

TEST_F(VectorToSafeArrayTest, StoreFailureDestroysTheArrayAndNullsTheOutput) {
  const auto before = compat::debug::TakeLiveCounts();
  SAFEARRAY* out = reinterpret_cast<SAFEARRAY*>(0x1);
  // Doubles cannot be stored into a VT_I4 array.
  EXPECT_EQ(VectorToSafeArray<double>(Driver(), {1.0}, VT_I4, &out), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(out, nullptr);
  // Live counts are unchanged, so the partly filled array was destroyed.
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// Samples put straight into a new array, in runs as they arrive.
class SampleSinkTest : public MockDriverTest {
 protected:
  // Writes the run's samples: the next numbers from 1 on.
  void Run(driver::SafeArraySampleSink& sink, std::int32_t count) {
    // Extend returns room for count more samples at the end of the array.
    double* room = sink.Extend(count);
    for (std::int32_t i = 0; i < count; ++i) room[i] = ++next_;
  }
  std::vector<double> Stored(driver::SafeArraySampleSink& sink) {
    // Non-null on purpose: Store must overwrite it with the array it builds.
    SAFEARRAY* out = reinterpret_cast<SAFEARRAY*>(0x1);
    EXPECT_EQ(sink.Store(Driver(), &out), S_OK);
    const ArrayOwner made{out};
    LONG lower = -1;
    VARTYPE type = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetLBound(out, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetVartype(out, &type), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(type, VT_R8);
    return SafeArrayToVector<double>(out).list;
  }
  double next_ = 0;
};

TEST_F(SampleSinkTest, RunsFillTheArrayInOrder) {
  const auto before = compat::debug::TakeLiveCounts();
  driver::SafeArraySampleSink sink;
  // Start(3) followed by runs of 2, 1 and 0 fills the expected size exactly.
  sink.Start(3);
  Run(sink, 2);
  Run(sink, 1);
  Run(sink, 0);
  EXPECT_EQ(Stored(sink), (std::vector<double>{1, 2, 3}));
  // Once Store has handed the array out and ArrayOwner has destroyed it, nothing is left alive.
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

TEST_F(SampleSinkTest, MoreThanExpectedGrowsFewerIsCut) {
  driver::SafeArraySampleSink more;
  more.Start(2);
  Run(more, 2);
  Run(more, 3);
  Run(more, 1);
  // Expecting 2 but receiving 6 grows the array; expecting 8 but receiving 3 stores only 3.
  EXPECT_EQ(Stored(more), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  next_ = 0;
  driver::SafeArraySampleSink fewer;
  fewer.Start(8);
  Run(fewer, 3);
  EXPECT_EQ(Stored(fewer), (std::vector<double>{1, 2, 3}));
}

TEST_F(SampleSinkTest, ACutRunIsNotKept) {
  driver::SafeArraySampleSink sink;
  sink.Start(4);
  Run(sink, 2);
  const std::size_t kept = sink.Size();
  Run(sink, 2);
  // Cut(2) drops the run holding 3 and 4; next_ keeps counting, so the following run writes 5.
  sink.Cut(kept);
  EXPECT_EQ(sink.Size(), 2u);
  Run(sink, 1);
  EXPECT_EQ(Stored(sink), (std::vector<double>{1, 2, 5}));
}

TEST_F(SampleSinkTest, NothingReceivedIsAnArrayOfNoElementsAndAnUnstoredArrayGoes) {
  const auto before = compat::debug::TakeLiveCounts();
  driver::SafeArraySampleSink neverStarted;
  // A sink that was never started, or started with 0, still stores an array, one with no elements.
  EXPECT_TRUE(Stored(neverStarted).empty());
  driver::SafeArraySampleSink none;
  none.Start(0);
  EXPECT_TRUE(Stored(none).empty());
  {
    driver::SafeArraySampleSink dropped;
    dropped.Start(5);
    Run(dropped, 5);
  }
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

}  // namespace
}  // namespace qarn::test
