/*
 * Checks UTF-8 and UTF-16 conversion both ways, and the platform calls MultiByteToWideChar and
 * WideCharToMultiByte built on it. Valid text must round-trip unchanged, while broken input in
 * either encoding becomes U+FFFD.
 */
#include <gtest/gtest.h>

#include "compat/Com.h"

namespace {

using qarn::compat::Utf16ToUtf8;
using qarn::compat::Utf8ToUtf16;

TEST(TextConversion, ValidTextRoundTrips) {
  // The last text is 3 bytes with a NUL in the middle, so conversion must follow the length rather
  // than stop at the NUL.
  const std::string texts[] = {"", "CH1", "Ä°€", "\xF0\x9F\x8E\xB5 note", std::string("a\0b", 3)};
  for (const std::string& text : texts) {
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  }
  // A four-byte sequence becomes a surrogate pair of two 16-bit units.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x8E\xB5"), u"\U0001F3B5");
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* input;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                                      // byte that never starts a sequence
      {"\xC3", u"\uFFFD"},                                // truncated at the end
      {"\xC3(", u"\uFFFD("},                              // bad continuation is not swallowed
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                            // truncated three-byte sequence
  };
  // A valid prefix cut short yields one replacement, while each byte that can never be part of a
  // valid sequence yields one of its own.
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.input), c.expected) << c.input;
  }
}

TEST(TextConversion, BrokenSurrogatesBecomeReplacementCharacters) {
  const char16_t lowAlone[] = {u'x', 0xDC00, u'y', 0};
  const char16_t highAtEnd[] = {u'x', 0xD800, 0};
  // U+FFFD takes three bytes in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(lowAlone), "x\xEF\xBF\xBDy");
  EXPECT_EQ(Utf16ToUtf8(highAtEnd), "x\xEF\xBF\xBD");
}

TEST(TextConversion, PlatformCallsReportNeededSizeAndRefuseShortBuffers) {
  // A length of -1 means the source ends at its NUL, and the count includes that NUL: 3 characters
  // plus 1 gives 4.
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "abc", -1, nullptr, 0), 4);
  OLECHAR wide[4];
  // A buffer of 3 is one too short for the 4 units, so the call writes nothing and returns 0.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  // With an explicit length of 2, no terminator is counted or written.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, wide, 4), 2);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -2, wide, 4), 0);

  char narrow[8];
  BOOL replaced = TRUE;
  // The code pages convert as UTF-8: U+00C4 takes 2 bytes, plus the NUL, which gives 3.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00C4", -1, nullptr, 0, nullptr, nullptr), 3);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00C4", -1, narrow, 8, nullptr, &replaced), 3);
  EXPECT_STREQ(narrow, "\xC3\x84");
  EXPECT_EQ(replaced, FALSE);
  const char16_t broken[] = {0xD800, 0};
  // The lone high surrogate becomes a three-byte replacement plus the NUL, giving 4, and replaced
  // is set.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, broken, -1, narrow, 8, nullptr, &replaced), 4);
  EXPECT_EQ(replaced, TRUE);
}

}  // namespace
