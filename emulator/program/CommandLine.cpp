/*
 * Reads the arguments from left to right into a CommandLine. Each --host starts a new
 * MainframeSpec, and --slot and --last-slot change the most recent one, so their order matters. A
 * value follows either an "=" in the same argument or comes as the next argument. Every rejected
 * input ends in Refuse, which throws std::invalid_argument with a message for the user.
 */
#include "emulator/program/CommandLine.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "emulator/card/CardModel.h"

namespace qarn::emu {
namespace {

constexpr int kHighestChannel = 255;
// Ties the constant to the text of Usage, so the default cannot change without a compile error.
static_assert(kDefaultCalibrationPassword == 5400, "the usage text names the default password");

[[noreturn]] void Refuse(const std::string& message) { throw std::invalid_argument(message); }

int Number(std::string_view text, int low, int high, std::string_view what) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12x" stops before the x and is refused. An empty text fails
  // with an error, and so do values too large for int. from_chars also refuses a leading "+" or a
  // space.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    Refuse(std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
           ": \"" + std::string(text) + "\"");
  }
  return value;
}

// Only loopback addresses: the emulator is not to be reachable from outside.
std::string LoopbackHost(std::string_view text) {
  const std::string host(text);
  in_addr address{};
  if (::inet_pton(AF_INET, host.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127) {
    Refuse("--host needs an IPv4 loopback address (127.x.y.z): \"" + host + "\"");
  }
  return host;
}

CardSlot Slot(std::string_view text) {
  // The first "=" splits the text, so "3=mq5400_7108" gives slot 3 and model mq5400_7108; the
  // model is checked before the slot number.
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) Refuse("--slot needs N=MODEL: \"" + std::string(text) + "\"");
  const std::string model(text.substr(equals + 1));
  if (!FindCardModel(model)) Refuse("unknown card model \"" + model + "\" (mq5400_7108 or mq5400_7104)");
  return CardSlot{Number(text.substr(0, equals), 1, MainframeModules::kHighestCardSlot, "slot"), model, {}};
}

MainframeSpec& Current(CommandLine& line, std::string_view option) {
  // Rejects --slot or --last-slot given before any --host.
  if (line.mainframes.empty()) Refuse(std::string(option) + " must follow a --host");
  return line.mainframes.back();
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view option = args[i];
    std::string_view value;
    bool inlineValue = false;
    // Only "--" options are split, so "-h=x" is unknown. "--log=1" sets log, and the value is
    // ignored because --log never asks for one.
    if (const auto equals = option.find('='); option.starts_with("--") && equals != std::string_view::npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
      inlineValue = true;
    }
    auto next = [&]() {
      if (inlineValue) return value;
      // Advances i so that the consumed value is not parsed again as an option.
      if (i + 1 >= args.size()) Refuse(std::string(option) + " needs a value");
      return args[++i];
    };
    if (option == "--help" || option == "-h") {
      line.help = true;
    } else if (option == "--log") {
      line.log = true;
    } else if (option == "--host") {
      line.mainframes.push_back({LoopbackHost(next()), {}, 12});
    } else if (option == "--slot") {
      // Slot runs before Current, so a malformed value is reported before a missing --host.
      const CardSlot slot = Slot(next());
      Current(line, option).cards.push_back(slot);
    } else if (option == "--cal-password") {
      line.calibrationPassword = Number(next(), INT32_MIN, INT32_MAX, "--cal-password");
    } else if (option == "--last-slot") {
      // The limit is 255, and it is not checked against the card slots given.
      const int last = Number(next(), 1, kHighestChannel, "--last-slot");
      Current(line, option).lastSlot = last;
    } else {
      // Uses args[i], so the message shows any inline value as typed.
      Refuse("unknown option \"" + std::string(args[i]) + "\"");
    }
  }
  // --help may come with no mainframes, because main prints the usage and never runs them.
  if (!line.help && line.mainframes.empty()) Refuse("no --host given");
  return line;
}

std::string_view Usage() {
  return "usage: qarn-emulator --host ADDRESS [--slot N=MODEL]... [--last-slot N] [--host ...] [--cal-password N]"
         " [--log]\n"
         "  --host ADDRESS   serve a mainframe on port 7117 of this loopback address\n"
         "  --slot N=MODEL   card in slot N (1-99) of the last mainframe: mq5400_7108 or mq5400_7104\n"
         "  --last-slot N    last slot of the last mainframe (default 12)\n"
         "  --cal-password N the password the cards check before writing a calibration set (default 5400)\n"
         "  --log            print every request received\n"
         "Runs until interrupted (SIGINT or SIGTERM).\n";
}

}  // namespace qarn::emu
