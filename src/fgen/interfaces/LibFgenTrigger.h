/*
 * Abstract interface for triggering. Burst count, source and slope are set per channel, while the
 * internal trigger rate and backplane source apply to the whole card. SendSoftwareTrigger issues a
 * trigger on request. Only the two card-wide settings are property members.
 */
#pragma once
// What starts a burst, how long it is, and the software trigger.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenTrigger {
 public:
  virtual ~LibFgenTrigger() = default;
  // Takes no channel, so it applies to the card as a whole rather than to one output.
  virtual LinkStatus SendSoftwareTrigger() = 0;
  virtual LinkStatus get_BurstCount(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_BurstCount(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_InternalRate(double* val) = 0;
  virtual LinkStatus put_InternalRate(double val) = 0;
  virtual LinkStatus get_Source(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_Source(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_Slope(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_Slope(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_BackplaneSource(std::int32_t* val) = 0;
  virtual LinkStatus put_BackplaneSource(std::int32_t val) = 0;

  using Self = LibFgenTrigger;
  LibPropertyGetPut<Self, double> InternalRate{this, &Self::get_InternalRate, &Self::put_InternalRate};
  LibPropertyGetPut<Self, std::int32_t> BackplaneSource{this, &Self::get_BackplaneSource, &Self::put_BackplaneSource};
};

}  // namespace qarn::fgen
