// The platform group against an emulated card: the call log opened and
// closed at run time, the serial number and the generation state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "StorageTestSupport.h"
#include "emulator/wire/FunctionIds.h"
#include "fgen/interfaces/LibFgenPlatform.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Adds a log path inside the test's own temporary folder, on top of a session that is already on
// the emulated card.
class Platform : public test::OnCard {
 protected:
  std::string LogPath() const { return (logFolder_ / "platform.log").string(); }
  // Seeds the log file before a test, so the test can tell whether opening it truncated the file
  // or appended to it.
  void WriteLog(const std::string& content) const { std::ofstream(LogPath()) << content; }

  // Bound when the fixture is built. This works because lib_ belongs to the OnCard base, which is
  // initialised first.
  LibFgenPlatform& platform_ = *lib_.Platform;
};

TEST_F(Platform, OpenLogFileIsTheNewLogsFirstLineAndCloseLogFileItsLast) {
  WriteLog("old content\n");
  EXPECT_EQ(platform_.OpenLogFile(LogPath(), "w"), kSuccess);
  // State reads 1001 while the emulated card is generating. The read is logged between the open
  // line and the close line.
  EXPECT_EQ(platform_.State.Get(), 1001);
  EXPECT_EQ(platform_.CloseLogFile(), kSuccess);
  EXPECT_EQ(platform_.State.Get(), 1001);  // no longer logged

  const std::string written = test::ReadFile(LogPath());
  EXPECT_THAT(written, StartsWith("Function call:  "));
  EXPECT_THAT(written, HasSubstr("  ImpFgenPlatform::OpenLogFile    fileName = " + LogPath() + ", accessMode = w\n"));
  EXPECT_THAT(written, HasSubstr("  ImpFgenPlatform::get_State    \n"));
  EXPECT_THAT(written, EndsWith("  ImpFgenPlatform::CloseLogFile    \n"));
  // Mode "w" truncates the file, so the seeded text is gone.
  EXPECT_THAT(written, ::testing::Not(HasSubstr("old content")));
}

TEST_F(Platform, AppendKeepsWhatTheLogHeld) {
  WriteLog("old content\n");
  // Mode "a" keeps the seeded text, and the first call line follows it directly with no separator.
  EXPECT_EQ(platform_.OpenLogFile(LogPath(), "a"), kSuccess);
  EXPECT_EQ(platform_.CloseLogFile(), kSuccess);
  EXPECT_THAT(test::ReadFile(LogPath()), StartsWith("old content\nFunction call:  "));
}

// One refused open: a label that names the test instance, the mode passed to OpenLogFile, and the
// status expected back.
struct OpenCase {
  const char* label;
  const char* mode;
  LinkStatus status;
};

class PlatformOpenRefused : public Platform, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PlatformOpenRefused, WritesNoCallLine) {
  // After the refused mode, no writer is left open. A path inside the missing folder "none" then
  // fails with kIviCannotOpenFile and also leaves the writer closed.
  EXPECT_EQ(StatusOf([&] { return platform_.OpenLogFile(LogPath(), GetParam().mode); }), GetParam().status);
  EXPECT_FALSE(fgen_.session.GetLogWriter().IsOpen());
  EXPECT_EQ(StatusOf([&] { return platform_.OpenLogFile((logFolder_ / "none" / "x.log").string(), "w"); }),
            kIviCannotOpenFile);
  EXPECT_FALSE(fgen_.session.GetLogWriter().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Modes, PlatformOpenRefused,
                         ::testing::Values(OpenCase{"Upper", "W", kInvalidLogMode},
                                           OpenCase{"Read", "r", kInvalidLogMode},
                                           OpenCase{"Empty", "", kInvalidLogMode},
                                           OpenCase{"Two", "wa", kInvalidLogMode}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Platform, ASecondOpenIsRefusedAndLeavesNoLineOfItsOwn) {
  EXPECT_EQ(platform_.OpenLogFile(LogPath(), "w"), kSuccess);
  const std::string other = (logFolder_ / "other.log").string();
  // The refusal leaves the first log open. Its message goes into that log, so the other path is
  // never written and its file is never created.
  EXPECT_EQ(StatusOf([&] { return platform_.OpenLogFile(other, "a"); }), kLogFileAlreadyOpen);
  EXPECT_EQ(platform_.CloseLogFile(), kSuccess);
  EXPECT_EQ(platform_.CloseLogFile(), kSuccess);  // nothing open: nothing to do

  const std::string written = test::ReadFile(LogPath());
  EXPECT_THAT(written, ::testing::Not(HasSubstr("other.log")));
  EXPECT_THAT(written, HasSubstr("Log file already open.\n"));
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(Platform, NeedsAnInitialisedSession) {
  // Closing the library drops the initialised state. All three members then refuse before touching
  // the disk, so no log file appears.
  EXPECT_EQ(lib_.Close(), kSuccess);
  EXPECT_EQ(StatusOf([&] { return platform_.OpenLogFile(LogPath(), "w"); }), kIviNotInitialized);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  EXPECT_EQ(StatusOf([&] { return platform_.CloseLogFile(); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return platform_.State.Get(); }), kIviNotInitialized);
}

TEST_F(Platform, SerialNumberAndStateComeFromTheCard) {
  EXPECT_EQ(platform_.SerialNumber.Get(), "SN7108-02");
  // Reading the serial number sends exactly one kSerialAndModel request, addressed to the card's
  // slot.
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].functionId, emu::fid::kSerialAndModel);
  EXPECT_EQ(requests[0].channel, test::kCardSlot);

  EXPECT_EQ(platform_.State.Get(), 1001);
  mainframe_.SetGenerating(test::kCardSlot, false);
  // Once the mainframe stops generating on the slot, State reads 1000.
  EXPECT_EQ(platform_.State.Get(), 1000);
  EXPECT_EQ(StatusOf([&] { return platform_.get_State(nullptr); }), kIviNullPointer);
  EXPECT_EQ(StatusOf([&] { return platform_.get_SerialNumber(nullptr); }), kIviNullPointer);
}

class PlatformNamedCard : public test::OnCard {
 protected:
  // The third field gives the card its own serial number, which replaces the default SN7108-02.
  PlatformNamedCard() : OnCard({.cards = {{test::kCardSlot, "mq5400_7108", "US12345678"}}}) {}
};

TEST_F(PlatformNamedCard, SerialNumberIsTheCardsOwn) {
  // Starts with other text, so the test proves the getter overwrites it.
  std::string serial = "previous";
  EXPECT_EQ(lib_.Platform->get_SerialNumber(&serial), kSuccess);
  EXPECT_EQ(serial, "US12345678");
}

TEST_F(Platform, AFailingCardLeavesNoSerialNumber) {
  // The fault makes the card's reply to kSerialAndModel carry a negative array count. The getter
  // then returns a negative status, and none of the card's serial reaches the output.
  mainframe_.FaultFunction(emu::fid::kSerialAndModel, {emu::FaultKind::kNegativeArrayCount, std::nullopt});
  std::string serial = "previous";
  EXPECT_LT(StatusOf([&] { return platform_.get_SerialNumber(&serial); }), 0);
  EXPECT_THAT(serial, ::testing::Not(HasSubstr("SN7108")));
}

}  // namespace
}  // namespace qarn::test
