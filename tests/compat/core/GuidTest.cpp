/*
 * Tests GUID text and HRESULT helpers. FormatGuid and StringFromGUID2 write the braced upper-case
 * form. ParseGuid accepts either case, round-trips the UTF-16 form and refuses malformed text. The
 * IID and CLSID parsers report their own errors. IidOf finds an interface id by type, and
 * HRESULT_FROM_WIN32 turns Win32 codes into results.
 */
#include <gtest/gtest.h>

#include "compat/Com.h"

namespace {

constexpr GUID kSample = {0x1234ABCD, 0x0F0E, 0xA0B1, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

TEST(Guid, FormatsInBracesUpperCase) {
  EXPECT_EQ(qarn::compat::FormatGuid(kSample), "{1234ABCD-0F0E-A0B1-0123-456789ABCDEF}");
  OLECHAR text[39];
  // The 39 counts 38 characters of text plus the terminator, so a buffer of 38 is refused with 0.
  ASSERT_EQ(StringFromGUID2(kSample, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{1234ABCD-0F0E-A0B1-0123-456789ABCDEF}");
  EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0);
}

TEST(Guid, ParsesEitherCaseAndRoundTrips) {
  const auto lower = qarn::compat::ParseGuid("{1234abcd-0f0e-a0b1-0123-456789abcdef}");
  ASSERT_TRUE(lower);
  EXPECT_EQ(*lower, kSample);
  EXPECT_EQ(qarn::compat::ParseGuid(qarn::compat::FormatGuidUtf16(kSample)), kSample);
}

TEST(Guid, RefusesMalformedText) {
  const char* const bad[] = {
      "",
      "1234ABCD-0F0E-A0B1-0123-456789ABCDEF",
      "{1234ABCD-0F0E-A0B1-0123-456789ABCDEF",
      "{1234ABCD-0F0E-A0B1-0123-456789ABCDEF}x",
      "{1234ABCD+0F0E-A0B1-0123-456789ABCDEF}",
      "{1234ABCG-0F0E-A0B1-0123-456789ABCDEF}",
      "{1234ABCD-0F0E-A0B1-0123-456789ABCDE}}",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(qarn::compat::ParseGuid(text)) << text;
  }
  IID iid;
  EXPECT_EQ(IIDFromString(u"{nonsense}", &iid), CO_E_IIDSTRING);
  // The same bad text gets a class-specific error from CLSIDFromString.
  EXPECT_EQ(CLSIDFromString(u"{nonsense}", &iid), CO_E_CLASSSTRING);
  EXPECT_EQ(IIDFromString(nullptr, &iid), E_INVALIDARG);
}

TEST(Guid, InterfaceIdsAreFoundByType) {
  EXPECT_EQ(qarn::compat::IidOf<IUnknown>(), IID_IUnknown);
  EXPECT_EQ(qarn::compat::IidOf<IClassFactory>(), IID_IClassFactory);
  EXPECT_NE(IID_IUnknown, IID_IClassFactory);
  EXPECT_EQ(qarn::compat::FormatGuid(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
}

TEST(HResult, Win32ErrorsBecomeFailures) {
  // Zero maps to S_OK, not to a failure.
  EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
  // A nonzero code gets the failure bit and the Win32 facility: code 2 becomes 0x80070002.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), qarn::compat::ToHResult(0x80070002));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
  EXPECT_TRUE(FAILED(E_UNEXPECTED));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

}  // namespace
