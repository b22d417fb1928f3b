#pragma once
// The link library's object per driver instance: it owns the error manager,
// the connection manager, the call log, the self-test log and the
// instrument-level settings, and it turns the option text of Initialize into
// those settings, the log files and the list of module records.
//
// No lock: the driver object's lock serialises every call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/connections/ConnectionManager.h"
#include "link/connections/ModuleRecord.h"
#include "link/errors/ErrorManager.h"
#include "link/log/LogWriter.h"
#include "link/session/SessionOptions.h"
#include "link/status/LinkStatus.h"

namespace qarn::link {

class LinkSession {
 public:
  // Throws QARNException kIviOutOfMemory when a part cannot be made.
  LinkSession();

  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  // Reads the option text ("Simulate=..., QueryInstrStatus=..., DriverSetup=
  // ...") and the resource name, opens the log files it names and fills
  // records with the modules to connect. Returns 0 or a status; on failure
  // records is empty, the settings keep their previous values and a log file
  // opened by this call is closed again. Never throws for bad input.
  [[nodiscard]] LinkStatus InitializeLinkSession(std::int32_t cardType, std::string_view resourceName,
                                                 std::string_view optionText, std::vector<ModuleRecord>& records,
                                                 bool defaultSlotAllowed);

  // The run-time simulation state. While simulation is locked (the session
  // was initialised simulated) switching on changes nothing and switching
  // off gives kIviSimulationStateFixed; otherwise the handles' no-I/O flag follows.
  bool GetSimulate() const noexcept { return simulate_; }
  LinkStatus SetSimulate(bool on);

  // Whether the session was simulating right after Initialize.
  bool GetInitialSimulate() const noexcept { return initialSimulate_; }
  [[nodiscard]] LinkStatus SetInitialSimulate(bool on) noexcept {
    initialSimulate_ = on;
    return status::kSuccess;
  }

  void ResetSessionOptions() { options_ = SessionOptions{}; }
  SessionOptions& GetSessionOptions() noexcept { return options_; }
  const SessionOptions& GetSessionOptions() const noexcept { return options_; }

  ErrorManager& GetErrorManager() noexcept { return errors_; }
  ConnectionManager& GetConnectionManager() noexcept { return connections_; }
  const ConnectionManager& GetConnectionManager() const noexcept { return connections_; }
  LogWriter& GetLogWriter() noexcept { return callLog_; }
  SelfTestLogWriter& GetSelfTestLogWriter() noexcept { return selfTestLog_; }

  // Closes the call log and the self-test log (at Close of the implementation).
  void CloseLogs();

 private:
  // Declared in reverse order of destruction: the settings go first, then the
  // call log, the connections (released and closed), the error manager and
  // the self-test log.
  SelfTestLogWriter selfTestLog_;
  ErrorManager errors_;
  ConnectionManager connections_;
  LogWriter callLog_;
  SessionOptions options_;
  bool simulate_ = false;
  bool initialSimulate_ = false;
};

}  // namespace qarn::link
