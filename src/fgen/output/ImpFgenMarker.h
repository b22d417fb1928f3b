/*
 * Declares the marker capability. ImpFgenMarker implements the LibFgenMarker getters and setters
 * for source, width, enabled state, slope and position by handle. It reaches the card through its
 * CardAccess base, which is built from the shared session and state.
 */
#pragma once
// The card's marker output.

#include "fgen/interfaces/LibFgenMarker.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenMarker final : public LibFgenMarker, protected CardAccess {
 public:
  ImpFgenMarker(link::LinkSession& session, ImpFgenState& state);

  LinkStatus get_Source(std::string* val) override;
  LinkStatus put_Source(std::string_view val) override;
  LinkStatus get_Width(double* val) override;
  LinkStatus put_Width(double val) override;
  LinkStatus get_Position(std::int32_t handle, std::int32_t* val) override;
  LinkStatus put_Position(std::int32_t handle, std::int32_t val) override;
  LinkStatus get_Enabled(bool* val) override;
  LinkStatus put_Enabled(bool val) override;
  LinkStatus get_Slope(std::int32_t* val) override;
  LinkStatus put_Slope(std::int32_t val) override;
};

}  // namespace qarn::fgen
