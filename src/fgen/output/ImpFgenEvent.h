/*
 * Implements LibFgenEvent over a protected CardAccess, so the card helpers are not reachable
 * through the public interface. The channel-valued source is handled apart from the int32
 * settings.
 */
#pragma once
// Backplane events of the card.

#include "fgen/interfaces/LibFgenEvent.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenEvent final : public LibFgenEvent, protected CardAccess {
 public:
  ImpFgenEvent(link::LinkSession& session, ImpFgenState& state);

  LinkStatus get_Source(std::int32_t* val) override;
  LinkStatus put_Source(std::int32_t val) override;
  LinkStatus get_Destination(std::int32_t* val) override;
  LinkStatus put_Destination(std::int32_t val) override;
  // Gives the card's answer, or the cached name when the reply carries no index.
  LinkStatus get_SourceChannel(std::string* val) override;
  LinkStatus put_SourceChannel(std::string_view val) override;
  LinkStatus get_Slope(std::int32_t* val) override;
  LinkStatus put_Slope(std::int32_t val) override;
};

}  // namespace qarn::fgen
