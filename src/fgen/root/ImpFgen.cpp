/*
 * Implements the root object. It builds the shared ImpFgenState and one object per capability,
 * publishes each through a raw pointer in the LibFgen interface, and frees the state after every
 * part. InitializeCard claims exactly one card of kFgenCardType, reads its channel count and
 * builds the channel table. It then either resets the card or only clears the caches, and starts
 * generation when the card is not already generating. Abort and initiate share one path, which
 * updates the simulated generation state before the request goes out.
 */
#include "fgen/root/ImpFgen.h"

#include "fgen/arbitrary/ImpFgenArbitrary.h"
#include "fgen/inherent/ImpFgenInherentCapabilityDriverOperation.h"
#include "fgen/inherent/ImpFgenInherentCapabilityIdentity.h"
#include "fgen/inherent/ImpFgenInherentCapabilityUtility.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/modulation/ImpFgenAM.h"
#include "fgen/modulation/ImpFgenFM.h"
#include "fgen/output/ImpFgenEvent.h"
#include "fgen/output/ImpFgenMarker.h"
#include "fgen/output/ImpFgenOutput.h"
#include "fgen/output/ImpFgenStandardWaveform.h"
#include "fgen/output/ImpFgenTrigger.h"
#include "fgen/session/ChannelTable.h"
#include "fgen/storage/ImpFgenCalibration.h"
#include "fgen/storage/ImpFgenConfiguration.h"
#include "fgen/storage/ImpFgenPlatform.h"
#include "link/status/QARNException.h"
#include "link/status/StatusText.h"

namespace qarn::fgen {
namespace {

// The card's channel count: "" -> "%4 %4" status, count.
constexpr std::uint32_t kFgenChannelCount = 0x60001;

// Builds one capability on the shared session and state and publishes its raw pointer, so the
// interface member and the owner refer to the same object.
template <class Owned, class Published>
void Make(std::unique_ptr<Owned>& owned, Published*& published, link::LinkSession& session, ImpFgenState& state) {
  owned = std::make_unique<Owned>(session, state);
  published = owned.get();
}

// Clears the published pointer before freeing, so it never points at a destroyed object.
template <class Owned, class Published>
void Drop(std::unique_ptr<Owned>& owned, Published*& published) {
  published = nullptr;
  owned.reset();
}

}  // namespace

std::unique_ptr<LibFgen> CreateLibFgen() { return std::make_unique<ImpFgen>(nullptr); }

// The state is made before the capabilities because each one keeps a reference to it. A
// QARNException passes through unchanged; any other exception becomes kIviOutOfMemory with its
// status text.
ImpFgen::ImpFgen(link::LinkSession* session) try : ImpInherent(session) {
  fgenState_ = std::make_unique<ImpFgenState>(Session());
  SetState(fgenState_.get());
  MakeCapabilities();
  fgenState_->SetInitialized(false);
} catch (const link::QARNException&) {
  throw;
} catch (...) {
  const auto code = link::status::kIviOutOfMemory;
  throw link::QARNException(code, link::GetStatusText(static_cast<std::uint32_t>(code)));
}

void ImpFgen::MakeCapabilities() {
  link::LinkSession& session = *Session();
  ImpFgenState& state = *fgenState_;
  Make(driverOperation_, DriverOperation, session, state);
  Make(identity_, Identity, session, state);
  Make(utility_, Utility, session, state);
  Make(output_, Output, session, state);
  Make(trigger_, Trigger, session, state);
  Make(configuration_, Configuration, session, state);
  Make(platform_, Platform, session, state);
  Make(standardWaveform_, StandardWaveform, session, state);
  Make(arbitrary_, Arbitrary, session, state);
  Make(marker_, Marker, session, state);
  Make(event_, Event, session, state);
  Make(calibration_, Calibration, session, state);
  Make(am_, AM, session, state);
  Make(fm_, FM, session, state);
}

ImpFgen::~ImpFgen() {
  try {
    if (Session() != nullptr) {
      Session()->ResetSessionOptions();
      Session()->GetConnectionManager().DisconnectModules();
    }
    DeleteParts();
  } catch (...) {
    // Nothing may leave a destructor; what is left goes with the members.
  }
}

// fgenState_ goes last because every part was built with a reference to it.
void ImpFgen::DeleteParts() {
  Drop(driverOperation_, DriverOperation);
  Drop(identity_, Identity);
  Drop(utility_, Utility);
  Drop(output_, Output);
  Drop(trigger_, Trigger);
  Drop(configuration_, Configuration);
  Drop(platform_, Platform);
  Drop(standardWaveform_, StandardWaveform);
  Drop(arbitrary_, Arbitrary);
  Drop(marker_, Marker);
  Drop(calibration_, Calibration);
  Drop(am_, AM);
  Drop(fm_, FM);
  Drop(event_, Event);
  fgenState_.reset();
}

LinkStatus ImpFgen::InitializeCard(bool reset) {
  ImpFgenState& state = *fgenState_;
  // First: the Reset below runs its own initialised check.
  state.SetInitialized(true);
  // Each step runs only if the previous one succeeded. A failure anywhere clears the initialised
  // flag again and returns that status without touching generation.
  LinkStatus status = ClaimCard();
  std::int32_t channelCount = 0;
  if (status >= 0) status = ReadChannelCount(channelCount);
  if (status >= 0) {
    BuildChannelTable(state, channelCount);
    if (reset) {
      status = Utility->Reset();
    } else {
      // Without a reset, only the caches are cleared. They are sized by the table when it exists
      // and by the raw count otherwise; for example, a two-entry table clears caches for 2
      // channels.
      ResetCaches(state, state.channelTable ? static_cast<std::int32_t>(state.channelTable->size()) : channelCount);
    }
  }
  if (status < 0) {
    state.SetInitialized(false);
    return status;
  }
  return LeaveGenerating();
}

LinkStatus ImpFgen::ClaimCard() {
  link::ConnectionManager& connections = Session()->GetConnectionManager();
  // Module ids are looked up again after opening. None gives kIviUnknownOptionValue, two or more
  // give kOneSlotOnly, and in both cases cardId is left as it was.
  const LinkStatus status = connections.OpenModules(connections.FindModuleIds(kFgenCardType));
  if (status < 0) return status;
  const std::vector<std::int32_t> ids = connections.FindModuleIds(kFgenCardType);
  if (ids.empty()) return link::status::kIviUnknownOptionValue;
  if (ids.size() > 1) return link::status::kOneSlotOnly;
  fgenState_->cardId = ids.front();
  return status;
}

LinkStatus ImpFgen::ReadChannelCount(std::int32_t& count) const {
  const CardAccess card = Card();
  const LinkStatus status = card.Request(card.CardId(), kFgenChannelCount, "");
  if (status < 0) return status;
  // count is zeroed first, so a reply that fails to fill it leaves 0.
  count = 0;
  const LinkStatus read = card.Response(card.CardId(), kFgenChannelCount, "%4 %4", &count);
  // A reply without its count reports no channel, which the table refuses.
  return read == link::status::kRpcArgumentMismatch ? link::status::kSuccess : read;
}

LinkStatus ImpFgen::LeaveGenerating() const {
  const CardAccess card = Card();
  card.Send(kFgenQueryGenerating, "");
  std::uint8_t generating = 0;
  const LinkStatus status = card.Receive(kFgenQueryGenerating, "%4 %1", &generating);
  card.ReportFailure(status);
  // A card that is already generating is left alone and the query status is returned. Otherwise an
  // initiate request is sent, and its reply status becomes the result.
  if (generating != 0) return status;
  card.Send(kFgenInitiateGeneration, "");
  const LinkStatus started = ReadInitiateReply(card.Handle(), card.CardId());
  card.ReportFailure(started);
  return started;
}

LinkStatus ImpFgen::CloseCard() {
  // With no session there is nothing to release; the call returns success in every case.
  if (Session() == nullptr) return link::status::kSuccess;
  Session()->ResetSessionOptions();
  Session()->GetConnectionManager().DisconnectModules();
  return link::status::kSuccess;
}

LinkStatus ImpFgen::AbortGeneration() {
  return SwitchGeneration("ImpFgen::AbortGeneration", kFgenAbortGeneration, false);
}

LinkStatus ImpFgen::InitiateGeneration() {
  return SwitchGeneration("ImpFgen::InitiateGeneration", kFgenInitiateGeneration, true);
}

LinkStatus ImpFgen::SwitchGeneration(const char* traceName, std::uint32_t functionId, bool on) {
  const CardAccess card = Card();
  card.Trace(traceName);
  card.CheckInitialized();
  // In simulation, the state's generation flag is set before the request: true for initiate and
  // false for abort.
  if (card.Simulating()) SetSimulatedGeneration(*fgenState_, on);
  card.Send(functionId, "");
  return card.Report(card.Receive(functionId, "%4"));
}

}  // namespace qarn::fgen
