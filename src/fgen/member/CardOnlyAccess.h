#pragma once
// Members that only a real card can serve (calibration, stored
// configurations): they refuse to run in simulation with kNotSupportedInSimulation, after
// the call-log line and the initialised check.

#include <cstdint>
#include <string_view>
#include <utility>

#include "fgen/member/CardAccess.h"
#include "fgen/member/StatusReport.h"

namespace qarn::fgen {

class CardOnlyAccess : public CardAccess {
 public:
  using CardAccess::CardAccess;

  // The call-log line, the initialised check and the simulation refusal.
  template <class... Texts>
  void Begin(std::string_view member, Texts&&... texts) const {
    Trace(member, std::forward<Texts>(texts)...);
    CheckInitialized();
    RefuseSimulation();
  }
  void RefuseSimulation() const {
    if (Simulating()) ThrowStatus(Session(), link::status::kNotSupportedInSimulation);
  }
  // A request whose reply is the card's status alone.
  template <class... Args>
  LinkStatus Command(std::uint32_t functionId, const char* format, Args*... args) const {
    Send(functionId, format, args...);
    return Report(Receive(functionId, "%4"));
  }
};

}  // namespace qarn::fgen
