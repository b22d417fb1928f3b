/*
 * Checks the SAFEARRAY calls against their rules: bounds and dimension numbers, element types,
 * ownership of string, variant and interface elements, locking by AccessData, deep copies,
 * resizing with Redim, and the shapes that creation refuses. The typed helpers
 * SafeArrayGetElementOf and SafeArrayPutElementOf check the element type against the array's own
 * type. Each case opens a LiveCountCheck before any ArrayHolder, so the arrays are destroyed first
 * and the live counts are compared last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LiveCountCheck.h"
#include "compat/Com.h"

namespace {

using qarn::compat::SafeArrayCreateVectorCopy;
using qarn::compat::SafeArrayCreateVectorUnset;
using qarn::compat::SafeArrayGetElementOf;
using qarn::compat::SafeArrayPutElementOf;

// Destroys the array at the end of the case.
struct ArrayHolder {
  // Wraps an array that a case owns; a destroy that fails is reported as a test failure.
  SAFEARRAY* array;
  ~ArrayHolder() { EXPECT_EQ(SafeArrayDestroy(array), S_OK); }
};

TEST(SafeArray, VectorWithLowerBoundOneIsReadElementByElement) {
  LiveCountCheck check;
  // Arguments are element type, lower bound and count, so the indices run from 1 to 4.
  ArrayHolder held{SafeArrayCreateVector(VT_R8, 1, 4)};
  SAFEARRAY* array = held.array;
  ASSERT_NE(array, nullptr);
  for (LONG i = 1; i <= 4; ++i) {
    // Stores 0.5 times the index, so index 3 holds 1.5.
    ASSERT_EQ(SafeArrayPutElementOf(array, &i, 0.5 * i), S_OK);
  }
  LONG lower = 0;
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 4);
  std::vector<double> read;
  for (LONG i = lower; i <= upper; ++i) {
    double value = 0;
    ASSERT_EQ(SafeArrayGetElement(array, &i, &value), S_OK);
    read.push_back(value);
  }
  EXPECT_EQ(read, (std::vector<double>{0.5, 1.0, 1.5, 2.0}));

  double value = 0;
  // 0 and 5 fall just outside 1..4, and the two extremes of LONG must be refused rather than land
  // inside the array.
  for (LONG outside : {0, 5, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(SafeArrayGetElement(array, &outside, &value), DISP_E_BADINDEX) << outside;
    EXPECT_EQ(SafeArrayPutElement(array, &outside, &value), DISP_E_BADINDEX) << outside;
  }
  // Dimensions are numbered from 1, so a one-dimensional array has neither a dimension 0 nor a
  // dimension 2.
  EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(array, 0, &upper), DISP_E_BADINDEX);
}

TEST(SafeArray, WrongElementTypeIsRefused) {
  LiveCountCheck check;
  ArrayHolder held{SafeArrayCreateVector(VT_I4, 0, 2)};
  LONG index = 0;
  double real = 1.5;
  // The array holds VT_I4, so a double is refused both ways, and the failed read leaves real at
  // 1.5.
  EXPECT_EQ(SafeArrayGetElementOf(held.array, &index, &real), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(SafeArrayPutElementOf(held.array, &index, real), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(real, 1.5);
  EXPECT_EQ(SafeArrayPutElementOf(held.array, &index, LONG{7}), S_OK);
  LONG integer = 0;
  EXPECT_EQ(SafeArrayGetElementOf(held.array, &index, &integer), S_OK);
  EXPECT_EQ(integer, 7);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(held.array, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayGetElemsize(held.array), 4u);
}

TEST(SafeArray, StringElementsAreCopiedInAndOut) {
  LiveCountCheck check;
  ArrayHolder held{SafeArrayCreateVector(VT_BSTR, 0, 3)};
  LONG index = 1;
  qarn::compat::Bstr text(u"CH2");
  // The array stores its own copy; the caller's string stays the caller's to free.
  ASSERT_EQ(SafeArrayPutElement(held.array, &index, text.Get()), S_OK);
  // Replacing an element must free the copy it held, or the live-count check would count one
  // string too many.
  ASSERT_EQ(SafeArrayPutElement(held.array, &index, text.Get()), S_OK);  // replaces, frees the old copy
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElementOf(held.array, &index, &out), S_OK);
  EXPECT_NE(out, text.Get());
  EXPECT_EQ(std::u16string(out), u"CH2");
  SysFreeString(out);
  index = 0;
  // An element never written reads back as a null string.
  ASSERT_EQ(SafeArrayGetElement(held.array, &index, &out), S_OK);
  EXPECT_EQ(out, nullptr);  // never set
}

TEST(SafeArray, TwoDimensionsWithOwnBounds) {
  LiveCountCheck check;
  // Each bound is a count followed by a lower bound.
  const SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 10}};  // dimension 1: 0..1, dimension 2: 10..12
  ArrayHolder held{SafeArrayCreate(VT_I2, 2, bounds)};
  ASSERT_NE(held.array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(held.array), 2u);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(held.array, 2, &upper), S_OK);
  EXPECT_EQ(upper, 12);
  // Indices pair with the descriptor: the last dimension comes first.
  for (SHORT row = 0; row < 2; ++row) {
    for (SHORT column = 10; column < 13; ++column) {
      const LONG indices[] = {column, row};
      // Each cell gets row * 100 + column, so row 1, column 12 holds 112.
      ASSERT_EQ(SafeArrayPutElementOf(held.array, indices, static_cast<SHORT>(row * 100 + column)), S_OK);
    }
  }
  const LONG corner[] = {12, 1};
  SHORT value = 0;
  ASSERT_EQ(SafeArrayGetElementOf(held.array, corner, &value), S_OK);
  EXPECT_EQ(value, 112);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(held.array, &data), S_OK);
  // 2 times 3 is 6 elements, so index 5 is the last one in the data block.
  EXPECT_EQ(static_cast<SHORT*>(data)[5], 112);  // the last element
  EXPECT_EQ(SafeArrayUnaccessData(held.array), S_OK);
  // 13 lies past the column range 10..12.
  const LONG outside[] = {13, 0};
  EXPECT_EQ(SafeArrayGetElement(held.array, outside, &value), DISP_E_BADINDEX);
}

TEST(SafeArray, LockedArrayIsNotDestroyed) {
  LiveCountCheck check;
  // Not wrapped in an ArrayHolder, because this case must watch its first destroy fail.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 8);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
  // Each AccessData is matched by one UnaccessData, and an extra one is refused.
  EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, CopyIsDeep) {
  LiveCountCheck check;
  // The lower bound is -1 with two elements, so index 0 names the second element.
  ArrayHolder source{SafeArrayCreateVector(VT_VARIANT, -1, 2)};
  LONG index = 0;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"text");
  ASSERT_EQ(SafeArrayPutElementOf(source.array, &index, value), S_OK);
  // The array keeps its own copy of the string, so clearing the local variant leaves the element
  // intact and the live counts even.
  VariantClear(&value);

  SAFEARRAY* copied = nullptr;
  ASSERT_EQ(SafeArrayCopy(source.array, &copied), S_OK);
  ArrayHolder copy{copied};
  LONG lower = 0;
  ASSERT_EQ(SafeArrayGetLBound(copy.array, 1, &lower), S_OK);
  EXPECT_EQ(lower, -1);
  VARIANT* inCopy = nullptr;
  VARIANT* inSource = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(copy.array, &index, reinterpret_cast<void**>(&inCopy)), S_OK);
  ASSERT_EQ(SafeArrayPtrOfIndex(source.array, &index, reinterpret_cast<void**>(&inSource)), S_OK);
  // The copied array holds its own string, not a second pointer to the source's.
  EXPECT_NE(inCopy->bstrVal, inSource->bstrVal);
  EXPECT_EQ(std::u16string(inCopy->bstrVal), u"text");
}

TEST(SafeArray, UnusableShapesAreRefused) {
  LiveCountCheck check;
  // 0x10000 times 0x10000 is 4294967296 elements, more than the array accepts.
  const SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_R8, 0, huge), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_R8, 1, nullptr), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_I4 | VT_BYREF, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, INT32_MAX, 2), nullptr);  // upper bound beyond LONG
  // A count of 0xFFFFFFFF is refused as well.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 0xFFFFFFFFu), nullptr);

  ArrayHolder empty{SafeArrayCreateVector(VT_R8, 0, 0)};
  ASSERT_NE(empty.array, nullptr);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(empty.array, 1, &upper), S_OK);
  // With no elements the upper bound is one below the lower bound: 0 - 1 = -1.
  EXPECT_EQ(upper, -1);
  LONG index = 0;
  double value = 0;
  EXPECT_EQ(SafeArrayGetElement(empty.array, &index, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetElement(nullptr, &index, &value), E_INVALIDARG);
  // A null array or a null index list is an invalid argument, not a bad index.
  EXPECT_EQ(SafeArrayGetElement(empty.array, nullptr, &value), E_INVALIDARG);
}

// The elements of a one-dimensional array, from its lower bound on.
template <class T>
std::vector<T> Elements(SAFEARRAY* array) {
  LONG lower = 0;
  // -1 against a lower bound of 0 makes the loop run no times if the bound calls fail.
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  std::vector<T> values;
  for (LONG i = lower; i <= upper; ++i) {
    T value{};
    EXPECT_EQ(SafeArrayGetElementOf(array, &i, &value), S_OK);
    values.push_back(value);
  }
  return values;
}

TEST(SafeArray, CopiedVectorHoldsTheElementsGiven) {
  LiveCountCheck check;
  const double values[] = {0.5, -1.5, 2.25};
  // Arguments are element type, lower bound, count and source, so the elements sit at indices 2, 3
  // and 4.
  ArrayHolder held{SafeArrayCreateVectorCopy(VT_R8, 2, 3, values)};
  ASSERT_NE(held.array, nullptr);
  LONG lower = 0;
  ASSERT_EQ(SafeArrayGetLBound(held.array, 1, &lower), S_OK);
  EXPECT_EQ(lower, 2);
  EXPECT_EQ(Elements<double>(held.array), (std::vector<double>{0.5, -1.5, 2.25}));

  // No elements need no source; elements need one.
  ArrayHolder empty{SafeArrayCreateVectorCopy(VT_I4, 0, 0, nullptr)};
  ASSERT_NE(empty.array, nullptr);
  EXPECT_TRUE(Elements<LONG>(empty.array).empty());
  EXPECT_EQ(SafeArrayCreateVectorCopy(VT_I4, 0, 1, nullptr), nullptr);
  // Elements that own something are never copied as bytes, nor left unset.
  const BSTR texts[] = {nullptr};
  for (const VARTYPE owning : {VT_BSTR, VT_VARIANT, VT_UNKNOWN, VT_DISPATCH}) {
    EXPECT_EQ(SafeArrayCreateVectorCopy(owning, 0, 1, texts), nullptr) << owning;
    EXPECT_EQ(SafeArrayCreateVectorUnset(owning, 0, 1), nullptr) << owning;
  }
  // The unset form also refuses a type that holds no value.
  EXPECT_EQ(SafeArrayCreateVectorUnset(VT_EMPTY, 0, 1), nullptr);
  // It also refuses bounds whose upper end passes LONG, as creation does.
  EXPECT_EQ(SafeArrayCreateVectorUnset(VT_R8, INT32_MAX, 2), nullptr);
}

TEST(SafeArray, RedimKeepsTheElementsThatStayAndZeroesNewOnes) {
  LiveCountCheck check;
  const LONG values[] = {1, 2, 3};
  ArrayHolder held{SafeArrayCreateVectorCopy(VT_I4, 0, 3, values)};
  SAFEARRAYBOUND bound{5, 1};
  // The bound gives 5 elements from index 1, so 1, 2 and 3 keep their places and the two added
  // elements read as 0.
  ASSERT_EQ(SafeArrayRedim(held.array, &bound), S_OK);
  EXPECT_EQ(Elements<LONG>(held.array), (std::vector<LONG>{1, 2, 3, 0, 0}));
  LONG lower = 0;
  ASSERT_EQ(SafeArrayGetLBound(held.array, 1, &lower), S_OK);
  EXPECT_EQ(lower, 1);
  bound = {2, 0};
  ASSERT_EQ(SafeArrayRedim(held.array, &bound), S_OK);
  EXPECT_EQ(Elements<LONG>(held.array), (std::vector<LONG>{1, 2}));
  bound = {0, 0};
  ASSERT_EQ(SafeArrayRedim(held.array, &bound), S_OK);
  EXPECT_TRUE(Elements<LONG>(held.array).empty());
  bound = {1, 0};
  ASSERT_EQ(SafeArrayRedim(held.array, &bound), S_OK);
  // The element brought back after shrinking to none reads 0, not the 1 it once held.
  EXPECT_EQ(Elements<LONG>(held.array), std::vector<LONG>{0});
}

TEST(SafeArray, RedimFreesDroppedTextsAndRefusesWhatCreateWould) {
  LiveCountCheck check;
  ArrayHolder held{SafeArrayCreateVector(VT_BSTR, 0, 3)};
  const BSTR text = SysAllocString(u"text");
  for (LONG i = 0; i < 3; ++i) {
    ASSERT_EQ(SafeArrayPutElement(held.array, &i, text), S_OK);
  }
  SysFreeString(text);
  SAFEARRAYBOUND bound{1, 0};
  // Shrinking from 3 to 1 element must free the two dropped strings.
  ASSERT_EQ(SafeArrayRedim(held.array, &bound), S_OK);  // the live-count check sees two strings go

  // A lower bound of INT32_MAX with 2 elements puts the upper bound beyond LONG.
  SAFEARRAYBOUND beyond{2, INT32_MAX};
  EXPECT_EQ(SafeArrayRedim(held.array, &beyond), E_INVALIDARG);
  SAFEARRAYBOUND tooMuch{0xFFFFFFFFu, 0};
  EXPECT_EQ(SafeArrayRedim(held.array, &tooMuch), E_INVALIDARG);
  EXPECT_EQ(SafeArrayRedim(held.array, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayRedim(nullptr, &bound), E_INVALIDARG);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(held.array, &data), S_OK);
  // An array locked by AccessData cannot be resized; it is unlocked afterwards so the holder can
  // destroy it.
  EXPECT_EQ(SafeArrayRedim(held.array, &bound), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(held.array), S_OK);
}

TEST(SafeArray, RedimOfTwoDimensionsChangesDimensionOne) {
  LiveCountCheck check;
  const SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 10}};
  ArrayHolder held{SafeArrayCreate(VT_I2, 2, bounds)};
  const LONG corner[] = {12, 1};
  ASSERT_EQ(SafeArrayPutElementOf(held.array, corner, SHORT{112}), S_OK);
  SAFEARRAYBOUND rows{3, 0};
  // Dimension 1 grows from 0..1 to 0..2, while dimension 2 keeps 10..12.
  ASSERT_EQ(SafeArrayRedim(held.array, &rows), S_OK);
  SHORT value = 0;
  ASSERT_EQ(SafeArrayGetElementOf(held.array, corner, &value), S_OK);
  EXPECT_EQ(value, 112);
  const LONG added[] = {12, 2};
  ASSERT_EQ(SafeArrayGetElementOf(held.array, added, &value), S_OK);
  // The row added by Redim starts zeroed.
  EXPECT_EQ(value, 0);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(held.array, 1, &upper), S_OK);
  EXPECT_EQ(upper, 2);
  ASSERT_EQ(SafeArrayGetUBound(held.array, 2, &upper), S_OK);
  EXPECT_EQ(upper, 12);
}

}  // namespace
