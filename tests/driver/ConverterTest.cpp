// The seam's conversions of single values.

#include <gtest/gtest.h>

#include <string>

#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "driver/bridge/Converters.h"
#include "interfaces/QARNFgenEnums.h"

namespace qarn::test {
namespace {

using driver::Converter;

struct TextCase {
  const char* name;
  std::u16string text;  // with a trailing NUL when it holds one inside
  bool null;
  std::string narrow;
};

const TextCase kTextCases[] = {
    {"Plain", u"CH1", false, "CH1"},
    {"EndsAtTheFirstNul", std::u16string(u"CH1\0CH2", 7), false, "CH1"},
    {"NullIsEmpty", u"", true, ""},
    {"LoneSurrogateBecomesReplacement", std::u16string(1, char16_t(0xD800)) + u"x", false, "\xEF\xBF\xBDx"},
    {"Umlaut", u"K\u00E4rtchen", false, "K\xC3\xA4rtchen"},
};

class TextInTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextInTest, BecomesNarrowText) {
  const TextCase& c = GetParam();
  // The Bstr is built for the null row too, but the converter is then handed nullptr instead of
  // its pointer.
  const compat::Bstr text(std::u16string_view(c.text));
  const Converter<BSTR> converter(c.null ? nullptr : text.Get());
  EXPECT_EQ(std::string(converter.Arg()), c.narrow);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextInTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Converters, BooleansInAndOut) {
  // Any nonzero VARIANT_BOOL converts to true, so 1 counts the same as VARIANT_TRUE (-1).
  EXPECT_TRUE(Converter<VARIANT_BOOL>(1).Arg());
  EXPECT_TRUE(Converter<VARIANT_BOOL>(-1).Arg());
  EXPECT_FALSE(Converter<VARIANT_BOOL>(0).Arg());
  // 0x55 is neither VARIANT_TRUE nor VARIANT_FALSE, so the later expectations show that Commit
  // really wrote the output.
  VARIANT_BOOL out = 0x55;
  Converter<VARIANT_BOOL*> on(&out);
  *on.Arg() = true;
  on.Commit();
  EXPECT_EQ(out, -1);
  // A second converter on the same output, never written through Arg, commits false and overwrites
  // the -1 left by the first.
  Converter<VARIANT_BOOL*> off(&out);
  off.Commit();
  EXPECT_EQ(out, 0);
}

TEST(Converters, EmptyTextOutIsAnEmptyBstrNotNull) {
  BSTR out = nullptr;
  // Prepare and Commit with no text set give a non-null BSTR of length 0, and Undo then leaves the
  // output null again.
  Converter<BSTR*> converter(&out);
  converter.Prepare();
  converter.Commit();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(SysStringLen(out), 0u);
  converter.Undo();
  EXPECT_EQ(out, nullptr);
}

TEST(Converters, EnumerationsTravelAsTheirNumbers) {
  // A number outside the declared enumerators still passes through unchanged as its integer.
  EXPECT_EQ(Converter<QARNFgenWaveformEnum>(static_cast<QARNFgenWaveformEnum>(12345)).Arg(), 12345);
  auto value = static_cast<QARNFgenWaveformEnum>(7);
  Converter<QARNFgenWaveformEnum*> converter(&value);
  // Arg exposes a value read from *value when the converter is made, and writes to it reach value
  // only at Commit.
  EXPECT_EQ(*converter.Arg(), 7);
  *converter.Arg() = -3;
  EXPECT_EQ(static_cast<int32_t>(value), 7) << "written only after a normal return";
  converter.Commit();
  EXPECT_EQ(static_cast<int32_t>(value), -3);
}

}  // namespace
}  // namespace qarn::test
