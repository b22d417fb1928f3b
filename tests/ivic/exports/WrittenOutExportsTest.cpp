// The exports that do more than one plain member call: self-test, error and
// revision queries, the capability queries, and the copy rules where two
// outputs or a warning meet.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "QarnFgen.h"
#include "compat/core/LiveCountCheck.h"
#include "ivic/support/FakeSession.h"
#include "ivic/support/ShimmedSession.h"

namespace {

using qarn::test::FakeSession;

// The status each export returns when a required pointer argument is null, checked before the
// session is looked up.
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
// A result scripted into a shimmed member; kFailureStatus below is the status the exports are
// expected to return for it.
constexpr auto kFailure = static_cast<HRESULT>(0x80047020u);
constexpr ViStatus kFailureStatus = static_cast<ViStatus>(0xBFFA0020u);
// A scripted warning result, expected back from the export as kWarningStatus.
constexpr auto kWarning = static_cast<HRESULT>(0x00047066u);
constexpr ViStatus kWarningStatus = static_cast<ViStatus>(0x3FFA0066u);

class WrittenOut : public ::testing::Test {
 protected:
  qarn::test::ShimmedDriver& Driver() { return session_.Driver(); }
  const std::vector<std::string>& Calls() { return session_.Driver().calls; }
  // The error text last recorded for this test's session handle.
  std::string Error() const { return FakeSession::ErrorOf(vi_).second; }

  LiveCountCheck counts_;
  qarn::test::ShimmedSession session_;
  ViSession vi_ = session_.vi;
};

// code is the number the self-test member returns; expected is the 16-bit result the export must
// report.
struct SelfTestCase {
  const char* name;
  long code;
  ViInt16 expected;
};
void PrintTo(const SelfTestCase& c, std::ostream* out) { *out << c.name; }

class SelfTestCodes : public WrittenOut, public ::testing::WithParamInterface<SelfTestCase> {};

// 65537 is 0x10001 and keeps its low bits as 1, but 0x00010000 has all-zero low bits, which would
// read as a pass, so it must come out as -1. The shim's text for a member is its name, and the
// untermninated buffer only compares equal if the export writes a terminator.
TEST_P(SelfTestCodes, ArriveInSixteenBitsAndAFailureNeverReadsAsAPass) {
  Driver().numbers["IIviDriverUtility_SelfTest"] = GetParam().code;
  ViInt16 result = 99;
  char message[256];
  std::memset(message, 'x', sizeof message);  // no terminator before the call
  EXPECT_EQ(QarnFgen_self_test(vi_, &result, message), VI_SUCCESS);
  EXPECT_EQ(result, GetParam().expected);
  EXPECT_STREQ(message, "IIviDriverUtility_SelfTest");
}

INSTANTIATE_TEST_SUITE_P(Codes, SelfTestCodes,
                         ::testing::Values(SelfTestCase{"Pass", 0, 0}, SelfTestCase{"Low65537", 65537, 1},
                                           SelfTestCase{"HighBitsOnly", 0x00010000, -1},
                                           SelfTestCase{"Negative", -2, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 300-character message meets a 256-byte buffer: 255 characters and the terminator are copied,
// and the member's number reaches code unchanged.
TEST_F(WrittenOut, ErrorQueryCutsALongMessageAndReturnsTheMembersStatus) {
  const std::string text(300, 'e');
  Driver().texts["IIviDriverUtility_ErrorQuery"] = text;
  Driver().numbers["IIviDriverUtility_ErrorQuery"] = -1074003951;
  ViInt32 code = 0;
  char message[256];
  std::memset(message, 'x', sizeof message);
  EXPECT_EQ(QarnFgen_error_query(vi_, &code, message), VI_SUCCESS);
  EXPECT_EQ(code, -1074003951);
  EXPECT_EQ(std::string(message), text.substr(0, 255));
}

// ErrorCode is checked before ErrorMessage. Even an unknown handle (9999) gets the null-pointer
// status, and no member runs, so no queued error is lost.
TEST_F(WrittenOut, ErrorQueryRefusesEitherMissingOutputBeforeAnythingIsDequeued) {
  ViInt32 code = 5;
  char message[256] = "kept";
  EXPECT_EQ(QarnFgen_error_query(vi_, nullptr, nullptr), kNullPointer);
  EXPECT_EQ(Error(), "Parameter ErrorCode is VI_NULL.");
  EXPECT_EQ(QarnFgen_error_query(vi_, &code, nullptr), kNullPointer);
  EXPECT_EQ(Error(), "Parameter ErrorMessage is VI_NULL.");
  EXPECT_EQ(QarnFgen_error_query(9999, nullptr, message), kNullPointer);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(code, 5);
}

// The driver revision is copied before the firmware is asked, so it stays written when the
// firmware query fails, while the instrument buffer keeps its old text.
TEST_F(WrittenOut, RevisionQueryAFailedFirmwareQueryLeavesTheDriverRevisionWritten) {
  Driver().results["IIviDriverIdentity_get_InstrumentFirmwareRevision"] = kFailure;
  char driverRev[256] = "old";
  char instrRev[256] = "old";
  EXPECT_EQ(QarnFgen_revision_query(vi_, driverRev, instrRev), kFailureStatus);
  EXPECT_STREQ(driverRev, "IIviComponentIdentity_get_Revision");
  EXPECT_STREQ(instrRev, "old");
  EXPECT_EQ(Error(), "QARNFgen: IIviDriverIdentity_get_InstrumentFirmwareRevision scripted");
}

// One recorded call shows the firmware member is never asked once the driver revision fails.
TEST_F(WrittenOut, RevisionQueryAFailedDriverRevisionSkipsTheFirmware) {
  Driver().results["IIviComponentIdentity_get_Revision"] = kFailure;
  char driverRev[256] = "old";
  char instrRev[256] = "old";
  EXPECT_EQ(QarnFgen_revision_query(vi_, driverRev, instrRev), kFailureStatus);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_STREQ(driverRev, "old");
}

TEST_F(WrittenOut, RevisionQueryTheFirmwareWarningOrTheInstrumentCopyIsTheResult) {
  char instrRev[256];
  // A NULL DriverRev gives no size result; the firmware part decides alone.
  EXPECT_EQ(QarnFgen_revision_query(vi_, nullptr, instrRev), VI_SUCCESS);
  EXPECT_STREQ(instrRev, "IIviDriverIdentity_get_InstrumentFirmwareRevision");
  // A null InstrumentRev makes that copy a size query: 49 characters plus the terminator, 50,
  // becomes the status.
  EXPECT_EQ(QarnFgen_revision_query(vi_, instrRev, nullptr),
            static_cast<ViStatus>(std::strlen("IIviDriverIdentity_get_InstrumentFirmwareRevision") + 1));
  Driver().results["IIviDriverIdentity_get_InstrumentFirmwareRevision"] = kWarning;
  // A scripted warning from the firmware member replaces that size result.
  EXPECT_EQ(QarnFgen_revision_query(vi_, instrRev, nullptr), kWarningStatus);
}

// The four waveform limits are asked in this order and each output is written.
TEST_F(WrittenOut, CapabilityQueriesWriteAllFourOrNothing) {
  ViInt32 limits[4] = {-1, -1, -1, -1};
  EXPECT_EQ(QarnFgen_QueryArbWfmCapabilities(vi_, &limits[0], &limits[1], &limits[2], &limits[3]), VI_SUCCESS);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{
                "IIviFgenArbitraryWaveform_get_NumberWaveformsMax(*)", "IIviFgenArbitraryWaveform_get_Quantum(*)",
                "IIviFgenArbitraryWaveform_get_SizeMin(*)", "IIviFgenArbitraryWaveform_get_SizeMax(*)"}));
  EXPECT_NE(limits[3], -1);
  ViInt32 seq[4] = {-1, -1, -1, -1};
  Driver().results["IIviFgenArbitrarySequence_get_LengthMax"] = kFailure;
  Driver().results["IIviFgenArbitrarySequence_get_LengthMin"] = kWarning;
  Driver().calls.clear();
  // The failing member is the third one asked, and the outputs of the two members that succeeded
  // before it are still left untouched.
  EXPECT_EQ(QarnFgen_QueryArbSeqCapabilities(vi_, &seq[0], &seq[1], &seq[2], &seq[3]), kFailureStatus);
  EXPECT_EQ(Calls().size(), 3u);  // the loop count is not asked after a failure
  EXPECT_EQ(seq[0], -1);
  EXPECT_EQ(seq[1], -1);
  Driver().results.erase("IIviFgenArbitrarySequence_get_LengthMax");
  // A warning does not stop the writes; every output is filled and the warning is returned.
  EXPECT_EQ(QarnFgen_QueryArbSeqCapabilities(vi_, &seq[0], &seq[1], &seq[2], &seq[3]), kWarningStatus);
  EXPECT_NE(seq[3], -1);
  // Both the third and fourth outputs are null, and the error names MaxSeqLength, the third.
  EXPECT_EQ(QarnFgen_QueryArbSeqCapabilities(vi_, &seq[0], &seq[1], nullptr, nullptr), kNullPointer);
  EXPECT_EQ(Error(), "Parameter MaxSeqLength is VI_NULL.");
}

TEST_F(WrittenOut, RetrieveSequenceAWarningStaysTheResultWhenACopyFails) {
  Driver().results["IQARNFgenArbitrarySequence_Retrieve"] = kWarning;
  ViInt32 handles[2] = {};
  ViInt32 handlesActual = -1;
  ViInt32 loopActual = -1;
  // The loop-count copy goes to a null array that claims 8 entries, so it fails; both actual
  // counts still report the member's 3 entries, and the warning stays the status.
  EXPECT_EQ(QarnFgen_RetrieveSequence(vi_, 1, 2, handles, &handlesActual, 8, nullptr, &loopActual), kWarningStatus);
  EXPECT_EQ(handlesActual, 3);
  EXPECT_EQ(loopActual, 3);
  Driver().results.clear();
  // Without a warning both copies run and report the full counts.
  EXPECT_EQ(QarnFgen_RetrieveSequence(vi_, 1, 2, handles, &handlesActual, 0, nullptr, &loopActual), VI_SUCCESS);
  // Consecutive values show the member's handles were copied in order.
  EXPECT_EQ(handles[1], handles[0] + 1);
}

TEST_F(WrittenOut, CalibrationGetFileReturnsTheWarningEvenWhenTheTextWasCut) {
  Driver().results["IQARNFgenCalibration_get_File"] = kWarning;
  char text[4] = "old";
  // A 4-byte buffer keeps "IQA" and the terminator, yet the status is the warning, not a size.
  EXPECT_EQ(QarnFgen_CalibrationGetFile(vi_, 1, 1234, sizeof text, text), kWarningStatus);
  EXPECT_STREQ(text, "IQA");
  EXPECT_EQ(Driver().calls.back(), "IQARNFgenCalibration_get_File(1,1234,*)");
}

TEST_F(WrittenOut, ASizeQueryTakesTheRecordOnce) {
  // A zero size with a null buffer returns the needed length plus one, and the member runs only
  // once.
  EXPECT_EQ(QarnFgen_GetNextCoercionRecord(vi_, 0, nullptr),
            static_cast<ViStatus>(std::strlen("IIviDriverOperation_GetNextCoercionRecord") + 1));
  EXPECT_EQ(Calls().size(), 1u);
  Driver().texts["IIviDriverOperation_GetNextInterchangeWarning"] = "";
  char text[8] = "old";
  // An empty member text is copied as an empty string over the old contents.
  EXPECT_EQ(QarnFgen_GetNextInterchangeWarning(vi_, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
}

TEST_F(WrittenOut, TheClassAndTheDriverExportsReachTheirOwnInterfaces) {
  EXPECT_EQ(QarnFgen_ConfigureTriggerSource(vi_, "CH1", 1000), VI_SUCCESS);
  EXPECT_EQ(QarnFgen_SetTriggerSource(vi_, "CH1", 1000), VI_SUCCESS);
  EXPECT_EQ(QarnFgen_ConfigureOutputEnabled(vi_, "CH1", 0), VI_SUCCESS);
  EXPECT_EQ(QarnFgen_CalibrationWrite(vi_, "CH1", 2, 1.0, 5, 0.5), VI_SUCCESS);
  // Trigger source goes once through the class interface and once through the driver's own
  // interface.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "IIviFgenTrigger_put_Source(CH1,1000)", "IQARNFgenTrigger_put_Source(CH1,1000)",
                         "IIviFgenOutput_put_Enabled(CH1,0)", "IQARNFgenCalibration_Write(CH1,2,1,-1,0.5)"}));
}

TEST_F(WrittenOut, CalibrationLinearFitCopiesWhatFitsAndIgnoresTheCallersCoefficients) {
  double dac[] = {1, 2, 3};
  double volts[] = {2, 4, 6};
  double coefficients[2] = {-5, -5};
  ViInt32 actual = -1;
  // The member returns three coefficients but only the first two fit the caller's array of size 2.
  EXPECT_EQ(QarnFgen_CalibrationLinearFit(vi_, 3, dac, 3, volts, 4, 2, coefficients, &actual), VI_SUCCESS);
  EXPECT_EQ(actual, 3);  // all the member returned; two of them copied
  EXPECT_EQ(coefficients[1], coefficients[0] + 1);
  // The recording shows <null> where the caller's coefficients would be passed, so their -5 values
  // never reach the member.
  EXPECT_EQ(Driver().calls.back(), "IQARNFgenCalibration_LinearFit([1,2,3],[2,4,6],4,<null>)");
}

}  // namespace
