/*
 * Tests the thread's error information. An error object keeps its description, source and help
 * context. SetErrorInfo replaces what the thread holds, and GetErrorInfo hands that over once,
 * leaving the thread empty. Each thread holds its own. TakeErrorDescription takes the description
 * off the thread as UTF-8. MakeError builds a filled-in error object and Description reads its
 * text.
 */
#include <gtest/gtest.h>

#include <thread>

#include "LiveCountCheck.h"
#include "compat/Com.h"

namespace {

using qarn::compat::Bstr;
using qarn::compat::ComPtr;

ComPtr<IErrorInfo> MakeError(const char16_t* description) {
  ComPtr<ICreateErrorInfo> create;
  EXPECT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(description));
  create->SetSource(const_cast<LPOLESTR>(u"Test.Source.1"));
  create->SetHelpContext(300);
  ComPtr<IErrorInfo> info;
  // The same object that was created also answers for IErrorInfo.
  EXPECT_EQ(create.As(&info), S_OK);
  return info;
}

std::u16string Description(IErrorInfo* info) {
  Bstr text;
  EXPECT_EQ(info->GetDescription(text.ReleaseAndGetAddressOf()), S_OK);
  return std::u16string(text.View());
}

TEST(ErrorInfo, ObjectKeepsWhatWasSet) {
  LiveCountCheck check;
  ComPtr<IErrorInfo> info = MakeError(u"broken");
  EXPECT_EQ(Description(info.Get()), u"broken");
  Bstr source;
  ASSERT_EQ(info->GetSource(source.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(source.View(), u"Test.Source.1");
  Bstr helpFile;
  ASSERT_EQ(info->GetHelpFile(helpFile.ReleaseAndGetAddressOf()), S_OK);
  // No help file was set, so a null BSTR comes back.
  EXPECT_EQ(helpFile.Get(), nullptr);
  DWORD context = 0;
  ASSERT_EQ(info->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 300u);
  EXPECT_EQ(info->GetDescription(nullptr), E_POINTER);
}

TEST(ErrorInfo, TakenByTheFirstGet) {
  LiveCountCheck check;
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"first").Get()), S_OK);
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"second").Get()), S_OK);  // replaces and releases the first
  ComPtr<IErrorInfo> taken;
  ASSERT_EQ(GetErrorInfo(0, taken.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(Description(taken.Get()), u"second");
  // Starts non-null, so the check below proves that GetErrorInfo writes nullptr when the thread
  // holds nothing.
  IErrorInfo* again = reinterpret_cast<IErrorInfo*>(1);
  EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
  EXPECT_EQ(again, nullptr);

  // The taken error is put back and then cleared with null; the S_FALSE that follows shows nothing
  // is held.
  ASSERT_EQ(SetErrorInfo(0, taken.Get()), S_OK);
  ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);  // clears
  EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
  // The reserved first argument must be zero.
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
}

TEST(ErrorInfo, InvisibleOnOtherThreads) {
  LiveCountCheck check;
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"mine").Get()), S_OK);
  // The new thread sees nothing of the test thread's error, and the error it sets stays there, as
  // the fetch of "mine" afterwards shows.
  std::thread([] {
    IErrorInfo* other = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &other), S_FALSE);
    ASSERT_EQ(SetErrorInfo(0, MakeError(u"theirs").Get()), S_OK);
    // Left on the thread: released when the thread ends.
  }).join();
  ComPtr<IErrorInfo> mine;
  ASSERT_EQ(GetErrorInfo(0, mine.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(Description(mine.Get()), u"mine");
}

TEST(ErrorInfo, DescriptionIsTakenOffTheThreadAsUtf8) {
  LiveCountCheck check;
  // With nothing held, the description is empty.
  EXPECT_EQ(qarn::compat::TakeErrorDescription(), "");
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"gr\u00FC\u00DF").Get()), S_OK);
  // The ü and the ß each become two UTF-8 bytes.
  EXPECT_EQ(qarn::compat::TakeErrorDescription(), "gr\xC3\xBC\xC3\x9F");
  IErrorInfo* left = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);

  ComPtr<ICreateErrorInfo> bare;
  ASSERT_EQ(CreateErrorInfo(bare.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(bare.As(&info), S_OK);
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
  EXPECT_EQ(qarn::compat::TakeErrorDescription(), "");
  // An error without a description gives an empty string and is still taken off the thread.
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
}

}  // namespace
