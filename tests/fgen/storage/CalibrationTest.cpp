// Calibration against an emulated card: sets and their files, constants, the
// DMM route, raw DACs and the polynomial fit, with the password masked in the
// call log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "emulator/wire/Status.h"
#include "fgen/interfaces/LibFgenCalibration.h"
#include "fgen/interfaces/LibFgenPlatform.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::DoubleBytes;
using test::Int32Bytes;
using test::Joined;
using test::StatusOf;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Both the fixture's emulated card and the tests that must pass the card's check use this
// password.
constexpr std::int32_t kPassword = 918273;
// The get_File request id; the bad-reply tests inject their faults on it.
constexpr std::uint32_t kGetFile = 0x6001D;
// The constant type passed to Read and Write, and to the null-output check.
constexpr std::int32_t kTypeOffset = 1002;

class Calibration : public test::OnCard {
 protected:
  // One card sits in kCardSlot, and its calibration password is set to kPassword.
  Calibration() : OnCard({.cards = {{test::kCardSlot, "mq5400_7108"}}, .calibrationPassword = kPassword}) {}

  // Bound during construction; lib_ belongs to the base OnCard, so it already exists here.
  LibFgenCalibration& calibration_ = *lib_.Calibration;
};

TEST_F(Calibration, AFileWrittenWithThePasswordReadsBackAndItsReadCarriesTheSetOnly) {
  EXPECT_EQ(calibration_.put_File(3, kPassword, "gain 1.0002\noffset -0.0031\n"), kSuccess);
  mainframe_.ClearLog();
  // The pre-filled text shows that get_File replaces the whole output rather than appending to it.
  std::string file = "left over";
  // The read uses a different password (12345) and still succeeds. Its payload is only the set
  // number, so get_File never sends the password.
  EXPECT_EQ(calibration_.get_File(3, 12345, &file), kSuccess);
  EXPECT_EQ(file, "gain 1.0002\noffset -0.0031\n");
  EXPECT_EQ(OnlyPayload(), Int32Bytes(3));
  // Reading a file also makes its set the card's active calibration set.
  EXPECT_EQ(mainframe_.WithCard(test::kCardSlot, [](emu::CardState& card) { return card.activeCalibrationSet; }), 3);
}

TEST_F(Calibration, AWrongPasswordIsRefusedByTheCard) {
  // The card checks the password and throws. Save with password 0 is refused the same way, and set
  // 4 was never written, so reading it reports a missing set even with the right password.
  const link::QARNException refused = test::FailureOf([&] { calibration_.put_File(4, kPassword + 1, "x"); });
  EXPECT_EQ(refused.code, kCardIncorrectPassword);
  EXPECT_THAT(refused.message, HasSubstr("Incorrect password."));
  EXPECT_EQ(StatusOf([&] { return calibration_.Save(4, 0); }), kCardIncorrectPassword);
  std::string file;
  EXPECT_EQ(StatusOf([&] { return calibration_.get_File(4, kPassword, &file); }), kCardCalSetMissing);
}

TEST_F(Calibration, ThePasswordGoesToTheCardUnchangedAndIsMaskedInTheCallLog) {
  // The log is opened before ClearLog, so any request the opening sends does not count in
  // OnlyPayload.
  const std::string log = OpenCallLog();
  mainframe_.ClearLog();
  EXPECT_EQ(calibration_.Save(1, kPassword), kSuccess);
  // The payload is the set number followed by the password as a plain int32; only the trace hides
  // it.
  EXPECT_EQ(OnlyPayload(), Joined({Int32Bytes(1), Int32Bytes(kPassword)}));
  EXPECT_EQ(calibration_.put_File(1, kPassword, "user set 1"), kSuccess);
  std::string file;
  EXPECT_EQ(calibration_.get_File(1, kPassword, &file), kSuccess);
  lib_.Platform->CloseLogFile();

  const std::string written = test::ReadFile(log);
  EXPECT_THAT(written, HasSubstr("ImpFgenCalibration::Save    CalibrationSet = 1, Password = ********\n"));
  EXPECT_THAT(written,
              HasSubstr("ImpFgenCalibration::put_File    CalibrationSet = 1, Password = ********, val = user set 1\n"));
  EXPECT_THAT(written, HasSubstr("ImpFgenCalibration::get_File    CalibrationSet = 1, Password = ********\n"));
  // The password digits appear nowhere in the file, not in any argument and not in any other line.
  EXPECT_THAT(written, Not(HasSubstr(std::to_string(kPassword))));
}

TEST_F(Calibration, ConstantsAreSavedInASetAndLoadedBack) {
  EXPECT_EQ(calibration_.Write("CH2", kTypeOffset, 5.0, true, 0.125), kSuccess);
  // Save snapshots the live constant (0.125) into set 2; the next Write changes only the live
  // value, which Read then returns.
  EXPECT_EQ(calibration_.Save(2, kPassword), kSuccess);
  EXPECT_EQ(calibration_.Write("CH2", kTypeOffset, 5.0, true, 0.5), kSuccess);
  double value = 0;
  EXPECT_EQ(calibration_.Read("CH2", kTypeOffset, 5.0, true, &value), kSuccess);
  EXPECT_EQ(value, 0.5);

  // Loading set 2 brings back the saved 0.125 over the live 0.5.
  EXPECT_EQ(calibration_.Load(2), kSuccess);
  EXPECT_EQ(calibration_.Read("CH2", kTypeOffset, 5.0, true, &value), kSuccess);
  EXPECT_EQ(value, 0.125);
  // Another filter path is another constant.
  EXPECT_EQ(calibration_.Read("CH2", kTypeOffset, 5.0, false, &value), kSuccess);
  // The filter flag is part of the constant's key. A key that was never written reads as 0.0, not
  // as an error.
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(StatusOf([&] { return calibration_.Load(7); }), kCardCalSetMissing);
  // An unknown type code is answered by the card with this status, which passes through unchanged.
  EXPECT_EQ(StatusOf([&] { return calibration_.Read("CH2", 999, 5.0, true, &value); }), link::ToStatus(0x80068006));
}

TEST_F(Calibration, ReadAndWriteSendTheirArgumentsAndTraceThemInTheirOwnOrder) {
  const std::string log = OpenCallLog();
  mainframe_.ClearLog();
  double value = 0;
  EXPECT_EQ(calibration_.Read("CH2", kTypeOffset, 5.0, true, &value), kSuccess);
  // The channel goes out as its number (CH2 becomes 2) and true as the single byte 0xFF. The trace
  // lists the arguments in a different order (Range, Filter, Type) than the wire does.
  EXPECT_EQ(OnlyPayload(), Joined({Int32Bytes(2), Int32Bytes(kTypeOffset), DoubleBytes(5.0), {0xFF}}));
  mainframe_.ClearLog();
  EXPECT_EQ(calibration_.Write("CH3", 1003, 2.0, false, 0.25), kSuccess);
  // Write appends the value after the filter byte, and false is sent as 0x00.
  EXPECT_EQ(OnlyPayload(), Joined({Int32Bytes(3), Int32Bytes(1003), DoubleBytes(2.0), {0x00}, DoubleBytes(0.25)}));
  lib_.Platform->CloseLogFile();

  const std::string written = test::ReadFile(log);
  EXPECT_THAT(written, HasSubstr("ImpFgenCalibration::Read    ChannelName = CH2, Range = 5.000000, Filter = true, "
                                 "Type = 1002\n"));
  EXPECT_THAT(written, HasSubstr("ImpFgenCalibration::Write    ChannelName = CH3, Range = 2.000000, Type = 1003, "
                                 "Filter = false, val = 0.250000\n"));
}

TEST_F(Calibration, ChannelMembersLoadAndLinearFitTraceTheirArguments) {
  const std::string log = OpenCallLog();
  std::int32_t value = 0;
  std::vector<double> coefficients;
  EXPECT_EQ(calibration_.put_RouteToInternalDmm("CH4", 1001), kSuccess);
  EXPECT_EQ(calibration_.get_RouteToInternalDmm("CH4", &value), kSuccess);
  EXPECT_EQ(calibration_.put_DacRaw("CH5", 17), kSuccess);
  EXPECT_EQ(calibration_.get_DacRaw("CH5", &value), kSuccess);
  EXPECT_EQ(calibration_.put_OffsetDacRaw("CH6", -3), kSuccess);
  EXPECT_EQ(calibration_.get_OffsetDacRaw("CH6", &value), kSuccess);
  EXPECT_EQ(calibration_.Load(0), kSuccess);
  EXPECT_EQ(calibration_.LinearFit({0, 1}, {0, 1}, 2, coefficients), kSuccess);
  lib_.Platform->CloseLogFile();

  const std::string written = test::ReadFile(log);
  // Each expected line starts with two spaces, so a match needs the exact indentation the log uses
  // for these members.
  for (const char* line :
       {"  ImpFgenCalibration::put_RouteToInternalDmm    ChannelName = CH4, val = 1001\n",
        "  ImpFgenCalibration::get_RouteToInternalDmm    ChannelName = CH4\n",
        "  ImpFgenCalibration::put_DacRaw    ChannelName = CH5, val = 17\n",
        "  ImpFgenCalibration::get_DacRaw    ChannelName = CH5\n",
        "  ImpFgenCalibration::put_OffsetDacRaw    ChannelName = CH6, val = -3\n",
        "  ImpFgenCalibration::get_OffsetDacRaw    ChannelName = CH6\n",
        "  ImpFgenCalibration::Load    CalibrationSet = 0\n", "  ImpFgenCalibration::LinearFit    \n"}) {
    EXPECT_THAT(written, HasSubstr(line));
  }
}

TEST_F(Calibration, LinearFitSendsBothListsAndReturnsExactlyTheCardsCoefficients) {
  const std::vector<double> dac{0, 1000, 2000, 3000, 4000};
  std::vector<double> measured;
  // The points come from the quadratic -0.5 + 0.002x + 1e-7x²; for example, x = 1000 gives -0.5 +
  // 2 + 0.1 = 1.6.
  for (const double x : dac) measured.push_back(-0.5 + 0.002 * x + 1e-7 * x * x);
  // Six pre-filled 99.0 entries show that the result is resized to the card's answer, here 3
  // coefficients.
  std::vector<double> coefficients(6, 99.0);
  EXPECT_EQ(calibration_.LinearFit(dac, measured, 3, coefficients), kSuccess);
  EXPECT_THAT(coefficients, ElementsAre(DoubleNear(-0.5, 1e-9), DoubleNear(0.002, 1e-12), DoubleNear(1e-7, 1e-15)));

  const std::vector<std::uint8_t> payload = OnlyPayload();
  // The layout is the count (4 bytes), five doubles (40), the second count (4), five doubles (40)
  // and the last argument (4), 92 bytes in all; the second count therefore sits at bytes 44 to 47.
  ASSERT_EQ(payload.size(), 4u + 5 * 8 + 4 + 5 * 8 + 4);
  EXPECT_EQ(std::vector<std::uint8_t>(payload.begin(), payload.begin() + 4), Int32Bytes(5));
  EXPECT_EQ(std::vector<std::uint8_t>(payload.begin() + 44, payload.begin() + 48), Int32Bytes(5));
  EXPECT_EQ(std::vector<std::uint8_t>(payload.end() - 4, payload.end()), Int32Bytes(3));

  // With 4 as the last argument the card answers with four coefficients, and the vector shrinks
  // from the earlier three.
  EXPECT_EQ(calibration_.LinearFit(dac, measured, 4, coefficients), kSuccess);
  EXPECT_EQ(coefficients.size(), 4u);
}

TEST_F(Calibration, LinearFitOfListsThatDoNotPairIsRefusedByTheCard) {
  std::vector<double> coefficients{7.0};
  // The three requests are lists of unequal length, x values that are all equal, and empty lists.
  // The card refuses each one, and the output vector keeps its old contents.
  EXPECT_EQ(StatusOf([&] { return calibration_.LinearFit({1, 2, 3}, {1, 2}, 2, coefficients); }), kCardInvalidValue);
  EXPECT_EQ(StatusOf([&] { return calibration_.LinearFit({1, 1, 1}, {1, 2, 3}, 2, coefficients); }), kCardInvalidValue);
  EXPECT_EQ(StatusOf([&] { return calibration_.LinearFit({}, {}, 0, coefficients); }), kCardInvalidValue);
  EXPECT_THAT(coefficients, ElementsAre(7.0));
}

// One channel-scoped int32 get/put pair, called through member pointers, plus a value the card
// accepts for it.
struct ChannelValueCase {
  const char* name;
  std::function<LinkStatus(LibFgenCalibration&, ChannelName, std::int32_t)> put;
  std::function<LinkStatus(LibFgenCalibration&, ChannelName, std::int32_t*)> get;
  std::int32_t value;
};

class CalibrationChannelValue : public Calibration, public ::testing::WithParamInterface<ChannelValueCase> {};

TEST_P(CalibrationChannelValue, IsKeptPerChannel) {
  const ChannelValueCase& c = GetParam();
  EXPECT_EQ(c.put(calibration_, "CH7", c.value), kSuccess);
  std::int32_t value = -1;
  EXPECT_EQ(c.get(calibration_, "CH7", &value), kSuccess);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(c.get(calibration_, "CH6", &value), kSuccess);
  // CH6 was never written, so its value differs from the CH7 value, which shows the setting is not
  // shared between channels.
  EXPECT_NE(value, c.value);
  EXPECT_EQ(StatusOf([&] { return c.put(calibration_, "CH9", c.value); }), kIviUnknownChannelName);
}

INSTANTIATE_TEST_SUITE_P(Members, CalibrationChannelValue,
                         ::testing::Values(ChannelValueCase{"RouteToInternalDmm",
                                                            &LibFgenCalibration::put_RouteToInternalDmm,
                                                            &LibFgenCalibration::get_RouteToInternalDmm, 1002},
                                           ChannelValueCase{"DacRaw", &LibFgenCalibration::put_DacRaw,
                                                            &LibFgenCalibration::get_DacRaw, 40000},
                                           ChannelValueCase{"OffsetDacRaw", &LibFgenCalibration::put_OffsetDacRaw,
                                                            &LibFgenCalibration::get_OffsetDacRaw, -12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Calibration, NullOutputsAreAnErrorNeverACrash) {
  EXPECT_EQ(StatusOf([&] { return calibration_.get_RouteToInternalDmm("CH1", nullptr); }), kIviNullPointer);
  EXPECT_EQ(StatusOf([&] { return calibration_.get_DacRaw("CH1", nullptr); }), kIviNullPointer);
  EXPECT_EQ(StatusOf([&] { return calibration_.get_File(0, 0, nullptr); }), kIviNullPointer);
  // These three refuse a null output before any request goes out, so the card saw nothing.
  EXPECT_THAT(Ids(), IsEmpty());
  // These two leave their output to the RPC layer, which refuses to read into nothing.
  EXPECT_EQ(StatusOf([&] { return calibration_.get_OffsetDacRaw("CH1", nullptr); }), kRpcInvalidBuffer);
  EXPECT_EQ(StatusOf([&] { return calibration_.Read("CH1", kTypeOffset, 5.0, true, nullptr); }), kRpcInvalidBuffer);
  // Here the card itself refuses the value 7.
  EXPECT_EQ(StatusOf([&] { return calibration_.put_RouteToInternalDmm("CH1", 7); }), kCardInvalidValue);
}

// Replies the card's own calibration functions cannot give: a failing status
// that still carries a value.
emu::CardFunctions FailingValueCard() {
  // The handler answers with a failing status that still carries the value 77.
  auto failing = [](emu::CardState&, const emu::Call&) {
    return emu::Items{emu::Item::Int32(emu::status::kInvalidValue), emu::Item::Int32(77)};
  };
  // The three function ids share the same request and reply formats and the same failing handler.
  emu::CardFunctions functions = test::CardAnswering(0x6001F, "%4", "%4 %4", failing);
  functions.Add(0x60025, "%4", "%4 %4", failing);
  functions.Add(0x60027, "%4", "%4 %4", failing);
  return functions;
}

class CalibrationOnFailingCard : public test::OnCard {
 protected:
  CalibrationOnFailingCard() : OnCard(test::OneCard(FailingValueCard())) {}
};

TEST_F(CalibrationOnFailingCard, OnlyTheRouteKeepsItsOutputWhenTheCardFails) {
  LibFgenCalibration& calibration = *lib_.Calibration;
  std::int32_t route = 1000;
  EXPECT_EQ(StatusOf([&] { return calibration.get_RouteToInternalDmm("CH1", &route); }), kCardInvalidValue);
  // The route getter leaves its output at 1000 on failure, while both DAC getters below write the
  // 77 they were sent.
  EXPECT_EQ(route, 1000);
  std::int32_t dac = 0;
  EXPECT_EQ(StatusOf([&] { return calibration.get_DacRaw("CH1", &dac); }), kCardInvalidValue);
  EXPECT_EQ(dac, 77);
  std::int32_t offsetDac = 0;
  EXPECT_EQ(StatusOf([&] { return calibration.get_OffsetDacRaw("CH1", &offsetDac); }), kCardInvalidValue);
  EXPECT_EQ(offsetDac, 77);
}

struct BadReplyCase {
  const char* name;
  emu::FaultKind fault;
};

class CalibrationBadReply : public Calibration, public ::testing::WithParamInterface<BadReplyCase> {};

// A reply the card would never send is an error status, never a crash.
TEST_P(CalibrationBadReply, IsAnErrorStatus) {
  // Only the fault kind is set; the second field is left empty, unlike the extra-byte count used
  // further down.
  mainframe_.FaultFunction(kGetFile, {GetParam().fault, std::nullopt});
  std::string file = "before";
  const LinkStatus status = StatusOf([&] { return calibration_.get_File(0, 0, &file); });
  // Any negative status passes this check; the exact code depends on the kind of fault.
  EXPECT_LT(status, 0);
  // The output is emptied even though the call failed.
  EXPECT_THAT(file, IsEmpty());
  mainframe_.ClearFaults();
  // Once the faults are cleared, the same call reads set 0's factory file, so the link stayed
  // usable.
  EXPECT_EQ(calibration_.get_File(0, 0, &file), kSuccess);
  EXPECT_THAT(file, HasSubstr("Factory calibration"));
}

INSTANTIATE_TEST_SUITE_P(Faults, CalibrationBadReply,
                         ::testing::Values(BadReplyCase{"HugeArrayCount", emu::FaultKind::kHugeArrayCount},
                                           BadReplyCase{"NegativeArrayCount", emu::FaultKind::kNegativeArrayCount},
                                           BadReplyCase{"ShortData", emu::FaultKind::kShortData}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes a reply carries beyond its format are dropped with it; the next call
// starts on the following reply.
TEST_F(Calibration, ReplyWithExtraBytesLeavesTheNextCallUntouched) {
  // The reply to get_File carries 12 bytes beyond its format.
  mainframe_.FaultFunction(kGetFile, {emu::FaultKind::kLongData, 12});
  std::string file;
  EXPECT_EQ(calibration_.get_File(0, 0, &file), kSuccess);
  EXPECT_THAT(file, HasSubstr("Factory calibration"));
  mainframe_.ClearFaults();
  std::string again;
  EXPECT_EQ(calibration_.get_File(0, 0, &again), kSuccess);
  EXPECT_EQ(again, file);
}

}  // namespace
}  // namespace qarn::test
