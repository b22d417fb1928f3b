/*
 * Opens and closes a session for any card type. Initialize runs link-session setup, simulation
 * setup, card connection and the derived InitializeCard in that order, then records the reset and
 * identity-query options. Each failure path closes what was opened, and the logs, except when the
 * card opened and only a final status poll found queued errors. The derived class must call
 * SetState before any member other than the constructor runs, since each one reaches the state
 * through Access.
 */
#include "fgen/inherent/ImpInherent.h"

#include <new>

#include "link/status/QARNException.h"

namespace qarn::fgen {
namespace {

// ConnectModules: no module-type query, one RPC handle.
constexpr std::int32_t kConnectHandleCount = 1;

}  // namespace

// ownedSession_ is declared before session_, so it is built first and its pointer is ready when
// session_ is chosen.
ImpInherent::ImpInherent(link::LinkSession* session)
    : ownedSession_(session == nullptr ? std::make_unique<link::LinkSession>() : nullptr),
      session_(session == nullptr ? ownedSession_.get() : session) {}

LinkStatus ImpInherent::Initialize(std::string_view resourceName, bool idQuery, bool reset) {
  return Initialize(resourceName, idQuery, reset, {});
}

LinkStatus ImpInherent::Initialize(std::string_view resourceName, bool idQuery, bool reset,
                                   std::string_view optionString) {
  const LinkAccess access = Access();
  access.Trace("ImpInherent::Initialize", access.Arg("resourceName", resourceName), access.Arg("idQuery", idQuery),
               access.Arg("reset", reset), access.Arg("optionString", optionString));
  // Refused before the queue is emptied: the live session's errors stay.
  if (state_->IsInitialized()) access.Report(link::status::kIviAlreadyInitialized);
  session_->GetErrorManager().ClearErrors();
  // Marked initialised before opening; a failed open then clears the flag through CloseInstrument,
  // so the later CloseAfterFailure closes only the logs and never closes the card twice.
  state_->SetInitialized(true);

  const LinkStatus status = OpenInstrument(resourceName, reset, optionString);
  if (status < 0) CloseInstrument();
  link::SessionOptions& options = session_->GetSessionOptions();
  // These options are recorded whether or not the open succeeded.
  options.resetAtInitialize = reset;
  options.identityQueryAtInitialize = idQuery;
  try {
    // Report can throw here even for a non-negative status, as the first handler below shows.
    return access.Report(status);
  } catch (const link::QARNException& failure) {
    // The card was set up and only its final status poll found errors queued:
    // the session stays open so that the caller can read them (ErrorQuery).
    if (status >= 0 && failure.code == link::status::kIviInstrumentError) throw;
    CloseAfterFailure();
    throw;
  } catch (...) {
    CloseAfterFailure();
    throw;
  }
}

LinkStatus ImpInherent::OpenInstrument(std::string_view resourceName, bool reset, std::string_view optionString) {
  try {
    LinkStatus status = session_->InitializeLinkSession(state_->GetCardType(), resourceName, optionString, modules_,
                                                        state_->AllowDefaultSlot());
    if (status >= 0) status = session_->SetInitialSimulate(session_->GetSimulate());
    if (status >= 0) status = ConnectCards();
    if (status >= 0) status = InitializeCard(reset);
    return status;
  } catch (const link::QARNException& failure) {
    return failure.code;
  } catch (...) {
    // Any other exception, std::bad_alloc among them, becomes the out-of-memory status.
    return link::status::kIviOutOfMemory;
  }
}

// A failed Initialize never leaves the implementation half-open.
void ImpInherent::CloseAfterFailure() {
  if (state_->IsInitialized()) CloseInstrument();
  session_->CloseLogs();
}

void ImpInherent::CloseInstrument() {
  CloseCard();
  state_->SetInitialized(false);
}

LinkStatus ImpInherent::ConnectCards() {
  return session_->GetConnectionManager().ConnectModules(modules_, link::kConnectSkipTypeCheck, kConnectHandleCount);
}

LinkStatus ImpInherent::Close() {
  const LinkAccess access = Access();
  access.Trace("ImpInherent::Close");
  // Closing a session that is not open gives the not-initialised status through Report.
  LinkStatus status = link::status::kIviNotInitialized;
  if (state_->IsInitialized()) {
    // Simulation is switched off before the card closes unless the session began simulated.
    if (!session_->GetInitialSimulate()) session_->SetSimulate(false);
    status = CloseCard();
    state_->SetInitialized(false);
    session_->CloseLogs();
  }
  return access.Report(status);
}

LinkStatus ImpInherent::get_Initialized(bool* val) {
  const LinkAccess access = Access();
  access.Trace("ImpInherent::get_Initialized");
  access.CheckOutput(val, "ImpInherent::get_Initialized");
  *val = state_->IsInitialized();
  return access.Report(link::status::kSuccess);
}

LinkStatus ImpInherent::ClearErrorQueue() {
  const LinkAccess access = Access();
  access.Trace("ImpInherent::ClearErrorQueue");
  session_->GetErrorManager().ClearErrors();
  return link::status::kSuccess;
}

}  // namespace qarn::fgen
