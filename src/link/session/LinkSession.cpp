/*
 * Builds a session's options, logs, error manager and connections, and switches simulation unless
 * Initialize fixed it.
 */
#include "link/session/LinkSession.h"

#include "link/status/QARNException.h"
#include "link/status/StatusText.h"

namespace qarn::link {

LinkSession::LinkSession() try
    : selfTestLog_(&callLog_), errors_(options_, callLog_, connections_), connections_(options_, errors_) {
} catch (...) {
  throw QARNException(status::kIviOutOfMemory, GetStatusText(static_cast<std::uint32_t>(status::kIviOutOfMemory)));
}

LinkStatus LinkSession::SetSimulate(bool on) {
  // Once locked, asking for simulation again succeeds with no change, while asking to leave it
  // fails.
  if (options_.simulationLocked) return on ? status::kSuccess : status::kIviSimulationStateFixed;
  simulate_ = on;
  connections_.SetSimulationFlag(on);
  return status::kSuccess;
}

void LinkSession::CloseLogs() {
  callLog_.CloseLog();
  selfTestLog_.CloseLog();
}

}  // namespace qarn::link
