/*
 * Stops and restarts generation around the operations that Wrapped guards.
 */
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

bool CardAccess::StopGeneration() const {
  Send(kFgenQueryGenerating, "");
  // Starting from true means a reply with no value counts as still generating, so the abort is
  // still sent.
  std::uint8_t generating = kWireTrue;  // a reply without items counts as generating
  ReportFailure(Receive(kFgenQueryGenerating, "%4 %1", &generating));
  if (generating == 0) return false;
  Send(kFgenAbortGeneration, "");
  ReportFailure(ReadAbortReply(Handle(), CardId()));
  // Returning true tells Wrapped to restart generation after its operation.
  return true;
}

LinkStatus CardAccess::RestartGeneration() const {
  Send(kFgenInitiateGeneration, "");
  return ReadInitiateReply(Handle(), CardId());
}

}  // namespace qarn::fgen
