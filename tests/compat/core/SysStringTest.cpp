/*
 * Checks the length-prefixed string calls: the byte count stored just before the text, the
 * terminator after it, how null, embedded NULs, odd byte lengths and oversized lengths are
 * handled, reallocation from a string's own text, and the live string count across threads. The
 * Bstr wrapper is checked for owning, copying, moving and converting to and from UTF-8.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "LiveCountCheck.h"
#include "compat/Com.h"

namespace {

using qarn::compat::Bstr;

TEST(SysString, LengthPrefixAndTerminator) {
  LiveCountCheck check;
  const BSTR text = SysAllocString(u"Hello");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 5u);
  // Five 16-bit characters take 10 bytes.
  EXPECT_EQ(SysStringByteLen(text), 10u);
  uint32_t prefix = 0;
  // The prefix sits in the 4 bytes just before the returned pointer.
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(text[5], u'\0');
  SysFreeString(text);
}

// The live count covers every thread: strings made on many threads at once
// and freed on another all count, and threads that have ended still do.
TEST(SysString, LiveCountSpansThreads) {
  // Compares the count directly instead of through LiveCountCheck, reading it only after every
  // thread has joined.
  const int64_t before = qarn::compat::debug::LiveBstrCount();
  constexpr int kThreads = 20;
  constexpr int kEach = 50;
  std::vector<std::vector<BSTR>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread fills only its own vector, so the threads share no container.
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) {
        made[t].push_back(SysAllocString(u"x"));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(qarn::compat::debug::LiveBstrCount(), before + kThreads * kEach);
  for (const std::vector<BSTR>& texts : made) {
    for (const BSTR text : texts) {
      SysFreeString(text);
    }
  }
  EXPECT_EQ(qarn::compat::debug::LiveBstrCount(), before);
}

TEST(SysString, NullAndEmbeddedNuls) {
  LiveCountCheck check;
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);

  // A null source with a length gives 3 characters, all set to zero.
  const BSTR zeroed = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(SysStringLen(zeroed), 3u);
  EXPECT_EQ(zeroed[0], u'\0');
  SysFreeString(zeroed);

  const BSTR odd = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  // 3 bytes hold one whole 16-bit character; the odd byte does not count toward the character
  // length.
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);

  // 0xFFFFFFFF characters would need more bytes than the prefix can hold, so nothing is made.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(SysString, ReAllocFromItsOwnText) {
  LiveCountCheck check;
  BSTR text = SysAllocString(u"channel");
  // The source points into the string being replaced, so its text must be read before the old
  // string is freed; "channel" from index 3 gives "nnel".
  ASSERT_EQ(SysReAllocString(&text, text + 3), TRUE);
  EXPECT_EQ(std::u16string(text), u"nnel");
  ASSERT_EQ(SysReAllocStringLen(&text, nullptr, 6), TRUE);
  // A null source keeps the existing text and pads the new length with zeros.
  EXPECT_EQ(std::u16string_view(text, SysStringLen(text)), std::u16string_view(u"nnel\0\0", 6));
  ASSERT_EQ(SysReAllocString(&text, nullptr), TRUE);
  EXPECT_EQ(text, nullptr);
  // A null destination is refused with FALSE.
  EXPECT_EQ(SysReAllocString(nullptr, u"x"), FALSE);
}

TEST(Bstr, OwnsCopiesAndConverts) {
  LiveCountCheck check;
  Bstr name = Bstr::FromUtf8("CH\xC3\xA4");
  EXPECT_EQ(name.View(), u"CH\u00E4");
  Bstr copy = name;
  EXPECT_NE(copy.Get(), name.Get());
  // Equality compares the text, since the copy owns a different string.
  EXPECT_EQ(copy, name);
  Bstr moved = std::move(copy);
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(moved.ToUtf8(), "CH\xC3\xA4");

  BSTR out = nullptr;
  ASSERT_EQ(moved.CopyTo(&out), S_OK);
  // Adopt takes ownership of out, so the string is freed once and the live counts stay even.
  Bstr adopted = Bstr::Adopt(out);
  EXPECT_EQ(adopted, name);
  // An empty Bstr copies out as a null string.
  EXPECT_EQ(Bstr().CopyTo(&out), S_OK);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(qarn::compat::Utf8FromBstr(nullptr), "");
}

}  // namespace
