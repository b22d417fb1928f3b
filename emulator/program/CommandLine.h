#pragma once
// The command line of qarn-emulator:
//   --host ADDRESS      starts a mainframe on port 7117 of that loopback address
//   --slot N=MODEL      puts a card ("mq5400_7108", "mq5400_7104") into slot N
//                       of the mainframe named last
//   --last-slot N       the last slot of that mainframe (default 12)
//   --cal-password N    the password every card checks before it writes a
//                       calibration set (default kDefaultCalibrationPassword)
//   --log               prints every request received
//   --help
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/mainframe/MainframeModules.h"

namespace qarn::emu {

struct MainframeSpec {
  std::string host;
  std::vector<CardSlot> cards;
  int lastSlot = 12;
};

struct CommandLine {
  std::vector<MainframeSpec> mainframes;
  std::int32_t calibrationPassword = kDefaultCalibrationPassword;
  bool log = false;
  bool help = false;
};

// `args` without the program name. Throws std::invalid_argument with a
// message for the user.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string_view Usage();

}  // namespace qarn::emu
