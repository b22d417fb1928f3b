/*
 * Checks the driver's table of statuses and texts, the mapping from HRESULTs to ViStatus, and how
 * a translated failure or warning moves COM error information off the calling thread into a
 * session's error record. Each table row is read back through QarnFgen_error_message, and several
 * HRESULTs are sent through MapHResult. The Translation tests plant thread error information with
 * LeaveDescription, call HrToViStatus on a FakeSession, and then read the record back through
 * GetError, ClearError and the fake's own accessors. ThreadHasErrorInfo puts back whatever it
 * takes off the thread, so a check does not change what later steps see.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "QarnFgen.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/object/ComPtr.h"
#include "ivic/errors/IviCError.h"
#include "ivic/errors/StatusTable.h"
#include "ivic/support/FakeSession.h"

namespace {

using namespace qarn::ivic;
using qarn::test::FakeSession;

// Reinterprets an unsigned bit pattern as the signed result type, so codes can be written as plain
// hex.
constexpr HRESULT Hr(uint32_t bits) { return static_cast<HRESULT>(bits); }
constexpr ViStatus St(uint32_t bits) { return static_cast<ViStatus>(bits); }

// Passes the session value 12345 and returns the text written for status.
std::string MessageOf(ViStatus status) {
  char text[256];
  // Without a terminator from the call, the std::string below would read past the text.
  std::memset(text, 'x', sizeof text);  // no terminator before the call
  EXPECT_EQ(QarnFgen_error_message(12345, status, text), VI_SUCCESS);
  return text;
}

// Creates error information with the given description and sets it on the current thread, as a COM
// server does for its caller.
void LeaveDescription(const char16_t* text) {
  qarn::compat::ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
  (void)create->SetDescription(const_cast<LPOLESTR>(text));
  qarn::compat::ComPtr<IErrorInfo> info;
  ASSERT_EQ(create.As(&info), S_OK);
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
}

bool ThreadHasErrorInfo() {
  qarn::compat::ComPtr<IErrorInfo> info;
  // GetErrorInfo takes the information off the thread, and only S_OK means some was there.
  const bool has = GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK;
  if (has) {
    (void)SetErrorInfo(0, info.Get());
  }
  return has;
}

// Rows with an HRESULT must have distinct HRESULTs, each mapping back to its row's status. Rows
// without one are counted as face-only.
TEST(StatusTable, HasFiftySevenStatusesAndOneRowPerHResult) {
  std::set<ViStatus> statuses;
  std::set<HRESULT> hresults;
  int faceOnly = 0;
  for (const StatusRow& row : StatusRows()) {
    statuses.insert(row.status);
    if (row.hresult) {
      EXPECT_TRUE(hresults.insert(*row.hresult).second);
      EXPECT_EQ(MapHResult(*row.hresult), row.status);
    } else {
      ++faceOnly;
    }
    // Every text must fit the 256-character buffer that MessageOf passes.
    EXPECT_LT(row.text.size(), 256u);
    EXPECT_EQ(MessageOf(row.status), row.text);
  }
  EXPECT_EQ(statuses.size(), 57u);
  EXPECT_EQ(hresults.size(), 52u);
  EXPECT_EQ(faceOnly, 5);
}

TEST(StatusTable, TextsAreTheFacesOwnWordingByteForByte) {
  EXPECT_EQ(MessageOf(0), "Success.");
  // Texts keep their exact spacing and their %1-style placeholders.
  EXPECT_EQ(MessageOf(St(0xBFFA0001)), "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  EXPECT_EQ(MessageOf(St(0xBFFA0011)), "Does not support this class-compliant feature: method %1");
  EXPECT_EQ(MessageOf(St(0xBFFA0013)),
            "Does not support this class-compliant feature:  (enumeration) value %1 passed as the value for "
            "parameter %2 in method %3.");
  EXPECT_EQ(MessageOf(St(0xBFFA0058)), "Null pointer passed for method %1, parameter %2.");
  EXPECT_EQ(MessageOf(St(0xBFFA001D)), "A connection to the instrument has not been established.");
  EXPECT_EQ(MessageOf(St(0xBFFA1190)), "Invalid session handle.");
  // Statuses that are not listed give an empty text.
  EXPECT_EQ(MessageOf(St(0x80000000)), "");
  EXPECT_EQ(MessageOf(St(0xBFFA0005)), "");
}

TEST(StatusTable, ErrorMessageCopiesWithoutASession) {
  // With no buffer, the call returns 9 for status 0, the size of "Success." with its terminator,
  // and 1 for the empty text.
  EXPECT_EQ(QarnFgen_error_message(0, 0, nullptr), 9);
  EXPECT_EQ(QarnFgen_error_message(0, St(0x80000000), nullptr), 1);
}

struct MapCase {
  const char* name;
  HRESULT hr;
  ViStatus status;
};

class StatusMap : public ::testing::TestWithParam<MapCase> {};

// Each HRESULT is looked up as given. 0x80044002 is listed, while its neighbour 0x80044003 falls
// to 0x80000000. The success codes S_OK, S_FALSE and 0x00047064 map to 0, and 0x00047066 maps to a
// warning status.
TEST_P(StatusMap, IsTheListNeverAFormula) { EXPECT_EQ(MapHResult(GetParam().hr), GetParam().status); }

INSTANTIATE_TEST_SUITE_P(Codes, StatusMap,
                         ::testing::Values(MapCase{"NotInitialized", Hr(0x8004701D), St(0xBFFA001D)},
                                           MapCase{"UnlistedInherent", Hr(0x80047005), St(0x80000000)},
                                           MapCase{"ClassError", Hr(0x8004200D), St(0xBFFA200D)},
                                           MapCase{"DriverError", Hr(0x80044002), St(0xBFFA4002)},
                                           MapCase{"UnlistedDriverError", Hr(0x80044003), St(0x80000000)},
                                           MapCase{"Warning", Hr(0x00047066), St(0x3FFA0066)},
                                           MapCase{"NoInterface", E_NOINTERFACE, St(0x80000000)},
                                           MapCase{"Fail", E_FAIL, St(0x80000000)}, MapCase{"False", S_FALSE, 0},
                                           MapCase{"OtherSuccess", Hr(0x00047064), 0}, MapCase{"Ok", S_OK, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each test gets a fresh fake session.
class Translation : public ::testing::Test {
 protected:
  FakeSession session_;
};

TEST_F(Translation, SuccessTouchesNeitherTheRecordNorTheThreadsErrorInformation) {
  // A record already in place must survive a successful translation.
  session_.PlantError();
  LeaveDescription(u"left for the caller");
  EXPECT_EQ(HrToViStatus(session_.vi, S_OK), VI_SUCCESS);
  EXPECT_TRUE(ThreadHasErrorInfo());
  EXPECT_EQ(session_.Error().second, "planted");
  (void)SetErrorInfo(0, nullptr);
}

TEST_F(Translation, AFailureRecordsTheDescriptionAndTakesItOffTheThread) {
  LeaveDescription(u"QARNFgen: A connection to the instrument has not been established.");
  // The failure takes the description from the thread and stores it with the mapped status.
  EXPECT_EQ(HrToViStatus(session_.vi, Hr(0x8004701D)), St(0xBFFA001D));
  EXPECT_FALSE(ThreadHasErrorInfo());
  ViStatus code = 0;
  char text[128] = {};
  // GetError copies the code and text into the caller's buffer.
  EXPECT_EQ(QarnFgen_GetError(session_.vi, &code, sizeof text, text), VI_SUCCESS);
  EXPECT_EQ(code, St(0xBFFA001D));
  EXPECT_STREQ(text, "QARNFgen: A connection to the instrument has not been established.");
  // Reading does not clear; ClearError does.
  EXPECT_EQ(session_.Error().first, St(0xBFFA001D));
  EXPECT_EQ(QarnFgen_ClearError(session_.vi), VI_SUCCESS);
  EXPECT_EQ(session_.Error(), std::make_pair(ViStatus{0}, std::string()));
}

TEST_F(Translation, AWarningIsRecordedThoughTheCallSucceeded) {
  LeaveDescription(u"QARNFgen: reset is not supported.");
  // A success-class HRESULT that maps to a warning still fills the record.
  EXPECT_EQ(HrToViStatus(session_.vi, Hr(0x00047066)), St(0x3FFA0066));
  EXPECT_EQ(session_.Error(), std::make_pair(St(0x3FFA0066), std::string("QARNFgen: reset is not supported.")));
}

TEST_F(Translation, WithoutADescriptionTheTableTextOrTheResultItselfIsRecorded) {
  EXPECT_EQ(HrToViStatus(session_.vi, Hr(0x80047020)), St(0xBFFA0020));
  EXPECT_EQ(session_.Error().second, "Unknown channel name.");
  // An HRESULT that is not listed is recorded in hex as "Unexpected result".
  EXPECT_EQ(HrToViStatus(session_.vi, Hr(0x80010106)), St(0x80000000));
  EXPECT_EQ(session_.Error().second, "Unexpected result 0x80010106.");
  // An empty description counts as none, so E_FAIL is recorded in hex as 0x80004005.
  LeaveDescription(u"");
  EXPECT_EQ(HrToViStatus(session_.vi, E_FAIL), St(0x80000000));
  EXPECT_EQ(session_.Error().second, "Unexpected result 0x80004005.");
}

TEST_F(Translation, SessionZeroKeepsOneRecordPerThread) {
  // Session 0 records into a per-thread record rather than into a session.
  EXPECT_EQ(HrToViStatus(0, Hr(0x80047060)), St(0xBFFA0060));
  std::thread([] {
    // A new thread starts with an empty session-0 record, and its own failure must not reach the
    // main thread's record.
    EXPECT_EQ(FakeSession::ErrorOf(0).first, 0);
    EXPECT_EQ(HrToViStatus(0, Hr(0x80047061)), St(0xBFFA0061));
  }).join();
  EXPECT_EQ(FakeSession::ErrorOf(0), std::make_pair(St(0xBFFA0060), std::string("Unknown resource.")));
}

}  // namespace
