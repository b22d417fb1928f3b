// A short ASCII text argument is laid out as a COM string in the call's
// adapter instead of being allocated: whichever way a text goes, the member
// must see what the allocated conversion gives. Run in the sanitized build
// too, which sees a write past the adapter that no comparison sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "compat/debug/DebugCounters.h"
#include "compat/text/SysString.h"
#include "ivic/exports/Adapters.h"
#include "ivic/session/AnsiToBstr.h"

namespace {

using qarn::compat::debug::LiveBstrCount;
using qarn::ivic::AnsiToBstr;
using qarn::ivic::exports::Bound;
using qarn::ivic::exports::Text;
using qarn::ivic::exports::TextIn;
using TextBound = Bound<TextIn, BSTR>;

// `count` ASCII letters and digits.
std::string Ascii(std::size_t count) {
  static constexpr char kUnits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kUnits[i % (sizeof kUnits - 1)];
  }
  return text;
}

struct ShortTextCase {
  std::string label;
  std::string text;
  bool allocates;  // takes the long path
};

void PrintTo(const ShortTextCase& c, std::ostream* out) { *out << c.label; }

class ShortText : public ::testing::TestWithParam<ShortTextCase> {};

TEST_P(ShortText, ReachesTheMemberAsTheAllocatedConversion) {
  const ShortTextCase& c = GetParam();
  const std::int64_t bstrsAtStart = LiveBstrCount();
  bool ok = false;
  BSTR expected = AnsiToBstr(c.text.c_str(), &ok);
  ASSERT_TRUE(ok);
  ASSERT_NE(expected, nullptr);

  // The adapter alone in a buffer of its size, with a redzone behind it in
  // the sanitized build, and made over bytes that are not zero, so that a
  // unit its layout forgot to write shows below.
  alignas(TextBound) unsigned char storage[sizeof(TextBound)];
  std::memset(storage, 0xA5, sizeof storage);
  const std::int64_t bstrsBefore = LiveBstrCount();
  auto* bound = new (storage) TextBound(Text(c.text.c_str()));
  EXPECT_EQ(bound->Prepare(0), VI_SUCCESS);
  const BSTR seen = bound->Arg();
  EXPECT_EQ(LiveBstrCount() - bstrsBefore, c.allocates ? 1 : 0);

  EXPECT_NE(seen, nullptr);
  if (seen != nullptr) {
    EXPECT_EQ(SysStringByteLen(seen), SysStringByteLen(expected));
    EXPECT_EQ(SysStringLen(seen), SysStringLen(expected));
  }
  if (seen != nullptr && SysStringLen(seen) == SysStringLen(expected)) {
    const UINT units = SysStringLen(expected) + 1;  // with the terminator
    const auto differs = std::mismatch(expected, expected + units, seen).first;
    EXPECT_EQ(static_cast<UINT>(differs - expected), units) << "the first unit that differs";
  }
  bound->~TextBound();
  SysFreeString(expected);
  EXPECT_EQ(LiveBstrCount(), bstrsAtStart);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShortText,
                         ::testing::Values(ShortTextCase{"Empty", "", false},
                                           ShortTextCase{"Length31", Ascii(30) + "\x7F", false},
                                           ShortTextCase{"Length32", Ascii(32), false},
                                           ShortTextCase{"Length33", Ascii(33), true},
                                           ShortTextCase{"NonAscii", "CH\xC3\xA4", true},
                                           ShortTextCase{"NonAsciiLastOf32Bytes", Ascii(30) + "\xC3\xA4", true},
                                           ShortTextCase{"InvalidUtf8", "CH\xFF", true}),
                         [](const auto& info) { return info.param.label; });

TEST(ShortTextNull, StaysANullString) {
  TextBound bound(Text(nullptr));
  EXPECT_EQ(bound.Prepare(0), VI_SUCCESS);
  EXPECT_EQ(bound.Arg(), nullptr);
}

}  // namespace
