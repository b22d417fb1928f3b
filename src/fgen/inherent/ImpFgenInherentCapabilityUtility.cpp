/*
 * Card-level utility operations for the function generator. Each one traces, sends one request to
 * the card whose id is held in the shared state, reads the reply and hands the final status to
 * Report. Reset also clears the error queue and rebuilds the state's caches, and ResetWithDefaults
 * runs Reset before restoring the session options.
 */
#include "fgen/inherent/ImpFgenInherentCapabilityUtility.h"

#include "fgen/member/ReceivedArray.h"
#include "fgen/session/ChannelTable.h"
#include "link/rpc/RpcSystemFunction.h"

namespace qarn::fgen {

LinkStatus ImpFgenInherentCapabilityUtility::Disable() {
  Trace("ImpFgenInherentCapabilityUtility::Disable");
  CheckInitialized();
  // The simulated-generation flag is cleared before the card is asked, so it stays off even when
  // the send or the reply fails.
  SetSimulatedGeneration(state_, false);
  LinkStatus status = Request(state_.cardId, link::kRpcDisableOutputs, "");
  // The reply is read only after a send that did not fail.
  if (status >= 0) status = Response(state_.cardId, link::kRpcDisableOutputs, "%4");
  return Report(status);
}

LinkStatus ImpFgenInherentCapabilityUtility::Reset() {
  Trace("ImpFgenInherentCapabilityUtility::Reset");
  // Errors queued earlier are cleared before the initialised check, so only this call's failures
  // remain.
  Session().GetErrorManager().ClearErrors();
  LinkStatus status = state_.CheckInitialized();
  if (!state_.channelTable) Report(link::status::kIviNotInitialized);
  // The caches are rebuilt for as many channels as the channel table holds.
  ResetCaches(state_, static_cast<std::int32_t>(state_.channelTable->size()));
  if (status >= 0) {
    status = Request(state_.cardId, link::kRpcResetModule, "");
    // The reply is read whatever the send gave; its failure or a non-zero
    // card status takes the place of the send's status.
    const LinkStatus reply = Response(state_.cardId, link::kRpcResetModule, "%4");
    if (reply != link::status::kSuccess) status = reply;
  }
  return Report(status);
}

LinkStatus ImpFgenInherentCapabilityUtility::ResetWithDefaults() {
  CheckInitialized();
  const LinkStatus status = Reset();
  // The session options return to their defaults only when the card reset succeeded; otherwise
  // they are left as they were.
  if (status >= 0) {
    link::SessionOptions& options = Session().GetSessionOptions();
    options.cache = true;
    options.interchangeCheck = false;
    options.spareText.clear();
    options.queryInstrumentStatus = false;
    options.rangeCheck = true;
    options.recordCoercions = false;
    options.individualRelayMode = false;
    options.simulationLocked = false;
  }
  return Report(status);
}

LinkStatus ImpFgenInherentCapabilityUtility::SelfTest(std::int32_t* testResult, std::string* testMessage) {
  Trace("ImpFgenInherentCapabilityUtility::SelfTest");
  CheckInitialized();
  LinkStatus status = Request(state_.cardId, link::kRpcSelfTest, "");
  // The reply is read whatever the send gave.
  LinkStatus cardStatus = link::status::kSuccess;
  std::int32_t resultCode = 0;
  ReceivedArray<char> text;
  std::int32_t replyLink = state_.cardId;
  link::RpcReplyItems items;
  // Read with RpcReplyCounted so that the item count is kept for the completeness checks below.
  const LinkStatus read = link::RpcReplyCounted(Handle(), &replyLink, link::RpcReplyId(link::kRpcSelfTest), &items,
                                                "%4 %4 %a1", &cardStatus, &resultCode, &text.count, &text.elements);
  // A failed read or an incomplete reply outranks the card status; either one replaces the send's
  // status.
  if (const LinkStatus checked = link::CheckReplyItems(read, items, cardStatus); checked != link::status::kSuccess) {
    status = checked;
  } else if (cardStatus != link::status::kSuccess) {
    status = cardStatus;
  }
  if (read >= 0 && items.Complete() && cardStatus == link::status::kSuccess) {
    // A failing self-test must never read as a pass: the result code counts
    // whether or not a message came with it.
    if (testResult != nullptr) *testResult = resultCode;
    if (text.Arrived() && testMessage != nullptr) {
      const std::vector<std::int32_t> cards = Session().GetConnectionManager().FindModuleIds(kFgenCardType);
      // Slot 0 is used in the message when no card of this type is found.
      const std::int32_t slot =
          cards.empty() ? 0 : Session().GetConnectionManager().GetModuleRecord(cards.front()).slot;
      *testMessage = "Slot " + std::to_string(slot) + ": " + text.Text();
    }
  }
  return Report(status);
}

}  // namespace qarn::fgen
