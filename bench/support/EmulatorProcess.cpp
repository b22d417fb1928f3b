/*
 * Runs an emulated mainframe in a forked child and talks to it over two pipes. The child writes
 * the mainframe's host string on one pipe, then blocks reading the other pipe, whose only write
 * end the parent keeps in stop_. The constructor returns once the host text has arrived. The
 * destructor closes stop_, which gives the child end-of-file, so the child stops the mainframe and
 * exits, and the parent reaps it with waitpid.
 */
#include "support/EmulatorProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <utility>

namespace qarn::bench {
namespace {

// Runs the mainframe until the stop pipe closes; tells the parent its host.
[[noreturn]] void Serve(emu::MainframeOptions options, int hostOut, int stopIn) {
  int code = 0;
  try {
    // The request log is switched off whatever the caller's options say.
    options.requestLogCapacity = 0;
    emu::Mainframe mainframe(std::move(options));
    mainframe.Start();
    const std::string host = mainframe.Host();
    // Closing hostOut straight after the write lets the parent's read loop see end-of-file instead
    // of waiting for more text.
    if (::write(hostOut, host.data(), host.size()) < 0) code = 1;
    ::close(hostOut);
    char byte = 0;
    // Any bytes read are ignored; only end-of-file or a read error ends the wait.
    while (::read(stopIn, &byte, 1) > 0) {
    }
    mainframe.Stop();
  } catch (const std::exception& e) {
    std::cerr << "emulator: " << e.what() << '\n';
    code = 1;
  }
  ::_exit(code);
}

}  // namespace

EmulatorProcess::EmulatorProcess(emu::MainframeOptions options) {
  int hostPipe[2];
  int stopPipe[2];
  if (::pipe(hostPipe) != 0 || ::pipe(stopPipe) != 0) throw std::runtime_error("pipe failed");
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    ::close(hostPipe[0]);
    ::close(stopPipe[1]);
    // Serve never returns, so the child never reaches the parent's code below.
    Serve(std::move(options), hostPipe[1], stopPipe[0]);
  }
  ::close(hostPipe[1]);
  ::close(stopPipe[0]);
  stop_ = stopPipe[1];
  char text[64] = {};
  std::size_t got = 0;
  // Reading stops at end-of-file or after 63 bytes, so a longer host is cut at 63 characters.
  while (got < sizeof text - 1) {
    const ssize_t n = ::read(hostPipe[0], text + got, sizeof text - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(hostPipe[0]);
  host_ = std::string(text, got);
  // An empty host means the child exited before writing; the stop pipe is closed and the child
  // reaped here because the destructor will not run after a throw.
  if (host_.empty()) {
    ::close(stop_);
    ::waitpid(child_, nullptr, 0);
    throw std::runtime_error("the emulator did not start");
  }
}

EmulatorProcess::~EmulatorProcess() {
  ::close(stop_);
  ::waitpid(child_, nullptr, 0);
}

}  // namespace qarn::bench
