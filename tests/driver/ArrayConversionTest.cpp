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
#include "driver/support/DriverFixture.h"
#include "framework/support/ErrorInfoReader.h"

namespace qarn::test {
namespace {

using driver::SafeArrayToVector;
using driver::VectorToSafeArray;

// Owns an array made for a case.
struct ArrayOwner {
  SAFEARRAY* array = nullptr;
  ~ArrayOwner() { SafeArrayDestroy(array); }
};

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
  if (c.status == S_OK) {
    EXPECT_EQ(reading.status, S_OK);
  } else {
    // A null array fails at its bounds; a misshapen one is refused.
    EXPECT_TRUE(FAILED(reading.status));
  }
}

INSTANTIATE_TEST_SUITE_P(Arrays, SafeArrayToVectorTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
  SAFEARRAY* out = callers.array;
  ASSERT_EQ(VectorToSafeArray<double>(Driver(), {0.25, -1.0, 3.0}, VT_R8, &out), S_OK);
  const ArrayOwner made{out};
  EXPECT_NE(out, callers.array);
  LONG lower = -1;
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetLBound(out, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(out, 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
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
  SAFEARRAY* out = reinterpret_cast<SAFEARRAY*>(0x1);
  // VT_EMPTY cannot be an element type: creation fails as it would without memory.
  EXPECT_EQ(static_cast<uint32_t>(VectorToSafeArray<double>(Driver(), {1.0}, VT_EMPTY, &out)), 0x80047056u);
  EXPECT_EQ(out, nullptr);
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
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

}  // namespace
}  // namespace qarn::test
