#pragma once
// The emulated mainframe in a child process, until the object goes: the
// benchmark's process then holds only the driver's and the clients' memory
// and allocations. Make it before any thread of the process starts (it
// forks); the child inherits the processor the benchmark pinned itself to.

#include <sys/types.h>

#include <string>

#include "emulator/Mainframe.h"

namespace qarn::bench {

class EmulatorProcess {
 public:
  // Cards and address as the options give them (an empty host: a free one);
  // the request log is off.
  explicit EmulatorProcess(emu::MainframeOptions options);
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  const std::string& Host() const { return host_; }

 private:
  pid_t child_ = -1;
  int stop_ = -1;
  std::string host_;
};

}  // namespace qarn::bench
