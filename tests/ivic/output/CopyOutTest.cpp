/*
 * Checks two copy-out helpers against the buffer rules of the IVI-C face. CopyStringOut turns a
 * COM string into a caller's char buffer. CopyArrayOut copies a SAFEARRAY's elements into a
 * caller's array and reports how many the source holds. Each case first fills the destination with
 * a marker value, so it can prove exactly which bytes or elements were written and that nothing
 * went past them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "compat/core/LiveCountCheck.h"
#include "ivic/output/CopyOut.h"
#include "ivic/support/FakeSession.h"

namespace {

using namespace qarn::ivic;

// One string case: the source text, the size handed to CopyStringOut, whether the buffer is passed
// as null, the expected status and the expected buffer contents.
struct TextCase {
  const char* name;
  const char* source;  // null for a null COM string
  ViInt32 size;
  bool nullBuffer;
  ViStatus result;
  const char* written;  // null when nothing may be written
};

class TextCopy : public ::testing::TestWithParam<TextCase> {};

// The buffer starts as sixteen '#' bytes. Where text is expected, the byte just after its
// terminator must still be '#'. Where no text is expected, the first byte must still be '#'.
TEST_P(TextCopy, FollowsTheOneRule) {
  const TextCase& c = GetParam();
  const qarn::compat::Bstr source = c.source == nullptr ? qarn::compat::Bstr() : qarn::compat::Bstr::FromUtf8(c.source);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(CopyStringOut(source, c.nullBuffer ? nullptr : buffer, c.size), c.result);
  if (c.written == nullptr) {
    EXPECT_EQ(buffer[0], '#');
  } else {
    EXPECT_STREQ(buffer, c.written);
    EXPECT_EQ(buffer[std::strlen(c.written) + 1], '#');  // nothing beyond the terminator
  }
}

// As the cases read, the status is 0 when the whole text fits or the size is negative, and is
// otherwise the size the text needs including its terminator. For "ABC" with size 3, the status is
// 4 and "AB" is written. A null buffer gets only that size: 4 for "ABC", 1 for a null source. A
// cut never splits a character: "a" plus a three-byte character needs 5 bytes, so size 4 writes
// only "a".
INSTANTIATE_TEST_SUITE_P(Cases, TextCopy,
                         ::testing::Values(TextCase{"Fits", "ABC", 4, false, 0, "ABC"},
                                           TextCase{"OneShort", "ABC", 3, false, 4, "AB"},
                                           TextCase{"OnlyTerminator", "ABC", 1, false, 4, ""},
                                           TextCase{"SizeZero", "ABC", 0, false, 4, nullptr},
                                           TextCase{"NullBuffer", "ABC", 10, true, 4, nullptr},
                                           TextCase{"Negative", "ABC", -1, false, 0, "ABC"},
                                           TextCase{"NullSource", nullptr, 10, false, 0, ""},
                                           TextCase{"NullSourceNullBuffer", nullptr, 10, true, 1, nullptr},
                                           // "a" then U+20AC (three bytes): never half a character.
                                           TextCase{"CutBeforeCharacter", "a\xE2\x82\xAC", 4, false, 5, "a"},
                                           TextCase{"WholeCharacter", "a\xE2\x82\xAC", 5, false, 0, "a\xE2\x82\xAC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The COM string holds five characters with a NUL in the middle, and only the part before that NUL
// is copied.
TEST(TextCopy, StopsAtTheFirstNulOfTheComString) {
  const qarn::compat::Bstr source(std::u16string_view(u"AB\0CD", 5));
  char buffer[8] = {};
  EXPECT_EQ(CopyStringOut(source, buffer, 8), 0);
  EXPECT_STREQ(buffer, "AB");
}

// One array case: the capacity passed, whether the destination is null, and how many leading
// elements must be copied.
struct ArrayCase {
  const char* name;
  ViInt32 size;
  bool nullArray;
  int copied;
};

class ArrayCopy : public ::testing::TestWithParam<ArrayCase> {
 protected:
  LiveCountCheck counts_;
};

// The source is a zero-based VT_I4 vector holding 10 to 14, and each case passes session 0. The
// count of 5 is reported whatever the capacity. Only min(size, 5) elements are copied, so size 8
// copies 5, while a size of 0 or -2, or a null destination, copies none.
TEST_P(ArrayCopy, CopiesWhatFitsAndAlwaysReportsTheCount) {
  SAFEARRAY* source = SafeArrayCreateVector(VT_I4, 0, 5);
  for (LONG i = 0; i < 5; ++i) {
    LONG value = 10 + i;
    ASSERT_EQ(SafeArrayPutElement(source, &i, &value), S_OK);
  }
  ViInt32 out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  ViInt32 actual = -9;
  EXPECT_EQ(CopyArrayOut(0, source, GetParam().size, GetParam().nullArray ? nullptr : out, &actual), 0);
  EXPECT_EQ(actual, 5);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[i], i < GetParam().copied ? 10 + i : -1);
  }
  EXPECT_EQ(SafeArrayDestroy(source), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ArrayCopy,
                         ::testing::Values(ArrayCase{"Three", 3, false, 3}, ArrayCase{"Eight", 8, false, 5},
                                           ArrayCase{"Zero", 0, false, 0}, ArrayCase{"MinusTwo", -2, false, 0},
                                           ArrayCase{"NullArray", 8, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A null source reports 0 elements and leaves the destination untouched. A VT_R4 source copied
// into doubles fails with the session's generic status, leaves the count as it was and records a
// message on the session.
TEST(ArrayCopy, ANullSourceHasNoElementsAndOtherElementTypesAreRefused) {
  const LiveCountCheck counts;
  qarn::test::FakeSession session;
  double out[2] = {7, 7};
  ViInt32 actual = -9;
  EXPECT_EQ(CopyArrayOut(session.vi, nullptr, 2, out, &actual), 0);
  EXPECT_EQ(actual, 0);
  EXPECT_EQ(out[0], 7);
  SAFEARRAY* floats = SafeArrayCreateVector(VT_R4, 0, 2);
  actual = -9;
  EXPECT_EQ(CopyArrayOut(session.vi, floats, 2, out, &actual), static_cast<ViStatus>(0x80000000u));
  EXPECT_EQ(actual, -9);
  EXPECT_EQ(session.Error().second, "Unexpected result 0x80020008.");
  EXPECT_EQ(SafeArrayDestroy(floats), S_OK);
  // Any lower bound: the elements available are counted from it.
  SAFEARRAYBOUND bound{3, 5};
  SAFEARRAY* shifted = SafeArrayCreate(VT_R8, 1, &bound);
  EXPECT_EQ(CopyArrayOut(session.vi, shifted, 2, out, &actual), 0);
  EXPECT_EQ(actual, 3);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(SafeArrayDestroy(shifted), S_OK);
}

}  // namespace
