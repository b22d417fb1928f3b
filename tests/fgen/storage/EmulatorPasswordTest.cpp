// The calibration password is a setting of the emulated mainframe and of
// qarn-emulator's command line, not a constant anyone has to know.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "StorageTestSupport.h"
#include "emulator/program/CommandLine.h"
#include "fgen/interfaces/LibFgenCalibration.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;

// Wraps the emulator's parser so that each check can pass its arguments as a brace list.
emu::CommandLine Parse(std::vector<std::string_view> args) { return emu::ParseCommandLine(args); }

// With no flag the default is used. The value may be the next argument or follow "=", and it may
// come before or after --host.
TEST(EmulatorCommandLine, TakesTheCalibrationPassword) {
  EXPECT_EQ(Parse({"--host", "127.0.0.2"}).calibrationPassword, emu::kDefaultCalibrationPassword);
  EXPECT_EQ(Parse({"--cal-password", "-42", "--host", "127.0.0.2"}).calibrationPassword, -42);
  EXPECT_EQ(Parse({"--host", "127.0.0.2", "--cal-password=2147483647"}).calibrationPassword, 2147483647);
  // The value must be a whole signed 32-bit number. 2147483647 passes, 2147483648 is one too many,
  // and text that is empty or has trailing characters is rejected.
  for (const char* bad : {"", "12x", "2147483648", "secret"}) {
    EXPECT_THROW(Parse({"--host", "127.0.0.2", "--cal-password", bad}), std::invalid_argument) << bad;
  }
  EXPECT_THROW(Parse({"--host", "127.0.0.2", "--cal-password"}), std::invalid_argument);
}

class MainframePassword : public test::OnCard {
 protected:
  // The emulated mainframe is given password 31, so the cards expect 31 rather than the
  // command-line default.
  MainframePassword() : OnCard({.cards = {{test::kCardSlot, "mq5400_7108"}}, .calibrationPassword = 31}) {}
};

TEST_F(MainframePassword, IsWhatTheCardsCheck) {
  // The default password is refused by the card itself with kCardIncorrectPassword.
  EXPECT_EQ(StatusOf([&] { return lib_.Calibration->Save(1, emu::kDefaultCalibrationPassword); }),
            kCardIncorrectPassword);
  EXPECT_EQ(lib_.Calibration->Save(1, 31), kSuccess);
}

}  // namespace
}  // namespace qarn::test
