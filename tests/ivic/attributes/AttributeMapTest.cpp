/*
 * Checks CIviCAttributeMap against kRows, nine rows that give ids 100 to 108 one accessor kind
 * each. The fixture builds the map, a LiveCountCheck and a FakeSession. Each test calls the map's
 * typed Get and Set with either the session's handle or with 0 or 9999. It then compares the
 * status, the caller's buffers, the error left on the session and the calls its driver logged. The
 * tests cover refusals made before any session lookup, value and channel passing, string copying,
 * and rows that answer on session zero.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "compat/core/LiveCountCheck.h"
#include "ivic/attributes/AttributeAccessors.h"
#include "ivic/attributes/AttributeMap.h"
#include "ivic/support/FakeSession.h"
#include "ivic/support/RegisteredFake.h"

namespace {

using namespace qarn::ivic;
using namespace qarn::ivic::attributes;
using qarn::test::FakeSession;

// Eight characters, so row 104 reports a needed size of 9 once its terminator is counted.
constexpr char kPrefix[] = "QarnFgen";

// Rows 100 and 101 pass Channel::Used, and the tests see their channel text reach the driver; row
// 102 omits it, so any channel, even null, is taken there. Only rows 106 and 108 are read on
// session 0.
const std::array<AttributeEntry, 9> kRows = {
    Property<100, ViBoolean, &IFakeMembers::get_Flag, &IFakeMembers::put_Flag, Channel::Used>(),
    Property<101, ViReal64, &IFakeMembers::get_Level, &IFakeMembers::put_Level, Channel::Used>(),
    Property<102, ViInt32, &IFakeMembers::get_Mode, &IFakeMembers::put_Mode>(),
    ReadOnly<103, ViInt32, &IFakeMembers::get_Count>(),
    Fixed<104, kPrefix>(),
    Unsupported<105, ViInt32>(),
    AlsoWithoutSession<106, StringValue, &IFakeMembers::get_Description, IFakeMembers, CLSID_FakeDriver>(),
    Property<107, StringValue, &IFakeMembers::get_Description, &IFakeMembers::put_Description>(),
    AlsoWithoutSession<108, ViInt32, &IFakeMembers::get_Count, IFakeMembers, CLSID_FakeDriver>(),
};

class Attributes : public qarn::test::RegisteredFakeSuite {
 protected:
  CIviCAttributeMap map_{kRows};
  LiveCountCheck counts_;
  FakeSession session_;
  ViSession vi() const { return session_.vi; }
};

// The status is taken as uint32_t so that hex codes with the top bit set can be written as they
// are and then cast to the signed ViStatus.
struct Refusal {
  Refusal(const char* n, std::function<ViStatus(CIviCAttributeMap&, ViSession)> c, uint32_t s, const char* t)
      : name(n), call(std::move(c)), status(static_cast<ViStatus>(s)), text(t) {}
  const char* name;
  std::function<ViStatus(CIviCAttributeMap&, ViSession)> call;
  ViStatus status;
  const char* text;
};

TEST_F(Attributes, RefusalsComeInOrderAndBeforeTheSessionIsLookedUp) {
  ViInt32 number = -5;
  ViReal64 real = -5;
  ViSession session = 77;
  // The rows probe the order of the checks: id 9 with a ViSession set must report the unknown id,
  // not the wrong type, and id 103 with a null pointer passes the type check and reaches the null
  // check.
  const Refusal refusals[] = {
      {"unknown id", [&](CIviCAttributeMap& m, ViSession s) { return m.Get<ViInt32>(s, "", 1, &number); }, 0xBFFA000C,
       "Attribute ID not recognized."},
      {"wrong type", [&](CIviCAttributeMap& m, ViSession s) { return m.Get<ViReal64>(s, "", 102, &real); }, 0xBFFA0015,
       "Wrong attribute accessor invoked for attribute type."},
      {"read-only", [&](CIviCAttributeMap& m, ViSession s) { return m.Set<ViInt32>(s, "", 103, 1); }, 0xBFFA000D,
       "Attribute is read-only."},
      {"session get", [&](CIviCAttributeMap& m, ViSession s) { return m.Get<ViSession>(s, "", 103, &session); },
       0xBFFA0015, "Wrong attribute accessor invoked for attribute type."},
      {"session set unknown",
       [&](CIviCAttributeMap& m, ViSession s) { return m.Set<ViSession>(s, "", 9, ViSession{1}); }, 0xBFFA000C,
       "Attribute ID not recognized."},
      {"null value", [&](CIviCAttributeMap& m, ViSession s) { return m.Get<ViInt32>(s, "", 103, nullptr); }, 0xBFFA0058,
       "Parameter AttributeValue is VI_NULL."},
      {"unsupported get", [&](CIviCAttributeMap& m, ViSession s) { return m.Get<ViInt32>(s, "", 105, &number); },
       0xBFFA0012, "Does not support this class-compliant feature: property %1."},
      {"unsupported set", [&](CIviCAttributeMap& m, ViSession s) { return m.Set<ViInt32>(s, "", 105, 3); }, 0xBFFA0012,
       "Does not support this class-compliant feature: property %1."},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EQ(refusal.call(map_, 9999), refusal.status);  // no session needed to refuse
    // Only this run, on the real session, leaves the error text read next, and it replaces the
    // previous row's text.
    EXPECT_EQ(refusal.call(map_, vi()), refusal.status);
    EXPECT_EQ(session_.Error(), std::make_pair(refusal.status, std::string(refusal.text)));
  }
  EXPECT_EQ(number, -5);
  EXPECT_EQ(real, -5);
  EXPECT_EQ(session, 77u);
  EXPECT_TRUE(session_.Driver().calls.empty());
}

TEST_F(Attributes, ValuesTravelConvertedAndChannelsOnlyWhereTheRowUsesThem) {
  // 5 goes in, calls[0] shows the driver got VARIANT_TRUE, and the get returns 1, so booleans are
  // normalised in both directions.
  EXPECT_EQ(map_.Set<ViBoolean>(vi(), "CH1", 100, ViBoolean{5}), VI_SUCCESS);
  ViBoolean flag = 9;
  EXPECT_EQ(map_.Get<ViBoolean>(vi(), "CH2", 100, &flag), VI_SUCCESS);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(map_.Set<ViInt32>(vi(), "ignored", 102, 1000), VI_SUCCESS);
  ViInt32 mode = 0;
  EXPECT_EQ(map_.Get<ViInt32>(vi(), nullptr, 102, &mode), VI_SUCCESS);
  EXPECT_EQ(mode, 1000);
  ViReal64 level = 0;
  EXPECT_EQ(map_.Get<ViReal64>(vi(), "CH3", 101, &level), VI_SUCCESS);
  EXPECT_EQ(level, 2.5);
  const auto& calls = session_.Driver().calls;
  // The calls come in order: set and get of 100, set and get of 102, then get of 101, so the
  // channel texts sit at indexes 0, 1 and 4.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].text, "CH1");
  EXPECT_EQ(calls[0].number, VARIANT_TRUE);
  EXPECT_EQ(calls[1].text, "CH2");
  EXPECT_EQ(calls[2].number, 1000);
  EXPECT_EQ(calls[4].text, "CH3");
}

TEST_F(Attributes, TextGettersLeaveTheBufferToTheCopyRule) {
  EXPECT_EQ(map_.Set<StringValue>(vi(), "", 107, ViConstString("Gen\xC3\xA4t")), VI_SUCCESS);
  EXPECT_EQ(map_.Get<StringValue>(vi(), "", 107, ViInt32{0}, static_cast<ViChar*>(nullptr)), 7);
  char text[8] = "zzzzzzz";
  // Five bytes leave room for four bytes and a terminator, but the fourth byte would split the
  // two-byte character, so only three are copied; the return of 7 still reports the full needed
  // size.
  EXPECT_EQ(map_.Get<StringValue>(vi(), "", 107, ViInt32{5}, text), 7);
  EXPECT_STREQ(text, "Gen");  // never half a character
  for (const ViSession anySession : {vi(), ViSession{0}, ViSession{9999}}) {
    char prefix[9] = {};
    EXPECT_EQ(map_.Get<StringValue>(anySession, "", 104, ViInt32{0}, static_cast<ViChar*>(nullptr)), 9);
    EXPECT_EQ(map_.Get<StringValue>(anySession, "", 104, ViInt32{9}, prefix), VI_SUCCESS);
    EXPECT_STREQ(prefix, "QarnFgen");
  }
}

TEST_F(Attributes, IdentityRowsAnswerOnSessionZeroFromANewObject) {
  char text[32] = {};
  EXPECT_EQ(map_.Get<StringValue>(0, "", 106, ViInt32{sizeof text}, text), VI_SUCCESS);
  EXPECT_STREQ(text, "Fake driver");
  ViInt32 count = 0;
  EXPECT_EQ(map_.Get<ViInt32>(0, "", 108, &count), VI_SUCCESS);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(map_.Get<ViInt32>(0, "", 108, nullptr), static_cast<ViStatus>(0xBFFA0058u));
  // With a real session the row reads that session's driver, whose count is set here, instead of a
  // new object.
  session_.Driver().count = 4;
  EXPECT_EQ(map_.Get<ViInt32>(vi(), "", 108, &count), VI_SUCCESS);
  EXPECT_EQ(count, 4);
}

}  // namespace
