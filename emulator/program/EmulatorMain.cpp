// qarn-emulator: serves emulated mainframes until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/Mainframe.h"
#include "emulator/program/CommandLine.h"

namespace {

using qarn::emu::RequestRecord;

std::string RequestLine(const std::string& host, const RequestRecord& request) {
  char head[96];
  std::snprintf(head, sizeof head, "%s #%u slot %u function 0x%x data [", host.c_str(), request.connection,
                static_cast<unsigned>(request.channel), request.functionId);
  std::string line = head;
  for (std::size_t i = 0; i < request.payload.size(); ++i) {
    char byte[4];
    // Four bytes hold a space, two hex digits and the terminator.
    std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : " %02x", request.payload[i]);
    line += byte;
  }
  return line + "]";
}

std::string Describe(const qarn::emu::MainframeSpec& spec) {
  std::string text = spec.host + ":7117";
  for (const auto& card : spec.cards) text += ", slot " + std::to_string(card.slot) + " " + card.model;
  return text;
}

int Run(const qarn::emu::CommandLine& command) {
  // Blocked before any thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Without the mask, either signal would end the process by its default action instead of
  // returning from sigwait.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::mutex outputMutex;
  std::vector<std::unique_ptr<qarn::emu::Mainframe>> mainframes;
  for (const auto& spec : command.mainframes) {
    qarn::emu::MainframeOptions options;
    options.host = spec.host;
    options.cards = spec.cards;
    options.lastSlot = spec.lastSlot;
    options.calibrationPassword = command.calibrationPassword;
    // Nothing is stored, so without --log there is no observer and KeepsPayloads tells the
    // mainframe that payloads need not be copied.
    options.requestLogCapacity = 0;
    if (command.log) {
      // The host is copied into the callback. outputMutex is declared before mainframes, so it
      // outlives the mainframes that use it.
      options.onRequest = [&outputMutex, host = spec.host](const RequestRecord& request) {
        std::lock_guard lock(outputMutex);
        std::cout << RequestLine(host, request) << std::endl;
      };
    }
    mainframes.push_back(std::make_unique<qarn::emu::Mainframe>(std::move(options)));
    mainframes.back()->Start();
    // Takes the same mutex so that this line does not interleave with request lines from
    // mainframes already started.
    std::lock_guard lock(outputMutex);
    std::cerr << "qarn-emulator: mainframe on " << Describe(spec) << std::endl;
  }
  int signal = 0;
  // Blocks until SIGINT or SIGTERM arrives; returning then destroys the mainframes.
  sigwait(&stopSignals, &signal);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  qarn::emu::CommandLine command;
  try {
    command = qarn::emu::ParseCommandLine(args);
  } catch (const std::invalid_argument& e) {
    std::cerr << "qarn-emulator: " << e.what() << "\n" << qarn::emu::Usage();
    // Exit code 2 marks a bad command line, and 1 marks a failure while running.
    return 2;
  }
  if (command.help) {
    std::cout << qarn::emu::Usage();
    return 0;
  }
  try {
    return Run(command);
  } catch (const std::exception& e) {
    std::cerr << "qarn-emulator: " << e.what() << "\n";
    return 1;
  }
}
