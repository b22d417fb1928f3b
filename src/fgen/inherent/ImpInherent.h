#pragma once
// Session-level operations for any card type: Initialize and Close over the
// link session. The card-specific steps (InitializeCard, CloseCard) belong to
// the derived implementation.

#include <memory>
#include <vector>

#include "fgen/interfaces/LibInherent.h"
#include "fgen/member/LinkAccess.h"
#include "fgen/session/State.h"
#include "link/connections/ModuleRecord.h"
#include "link/session/LinkSession.h"

namespace qarn::fgen {

class ImpInherent : public LibInherent {
 public:
  // With a session, uses it; without one (null), makes and owns one.
  explicit ImpInherent(link::LinkSession* session);
  ~ImpInherent() override = default;

  LinkStatus Close() override;
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset) override;
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset,
                        std::string_view optionString) override;
  LinkStatus get_Initialized(bool* val) override;
  LinkStatus ClearErrorQueue() override;

  virtual LinkStatus ConnectCards();
  virtual LinkStatus InitializeCard(bool reset) = 0;
  virtual LinkStatus CloseCard() = 0;

 protected:
  link::LinkSession* Session() const { return session_; }
  // Set by the derived implementation once it has made the state.
  void SetState(State* state) { state_ = state; }
  LinkAccess Access() const { return LinkAccess(*session_, *state_); }

 private:
  // The link session, the connection and the card, each step only while the
  // status is not negative; any exception becomes its status.
  LinkStatus OpenInstrument(std::string_view resourceName, bool reset, std::string_view optionString);
  void CloseInstrument();
  void CloseAfterFailure();

  std::unique_ptr<link::LinkSession> ownedSession_;
  link::LinkSession* session_;
  State* state_ = nullptr;
  std::vector<link::ModuleRecord> modules_;
};

}  // namespace qarn::fgen
