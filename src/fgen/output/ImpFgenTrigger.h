/*
 * Declares the trigger capability, which implements LibFgenTrigger on a protected CardAccess base.
 * Burst count, source and slope are keyed by channel name; internal rate and backplane source take
 * no channel because they apply to the whole card. SendSoftwareTrigger is the only method here
 * that takes no value.
 */
#pragma once
// Trigger source, slope, burst count and the software trigger.

#include "fgen/interfaces/LibFgenTrigger.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenTrigger final : public LibFgenTrigger, protected CardAccess {
 public:
  ImpFgenTrigger(link::LinkSession& session, ImpFgenState& state);

  LinkStatus SendSoftwareTrigger() override;
  LinkStatus get_BurstCount(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_BurstCount(ChannelName channel, std::int32_t val) override;
  LinkStatus get_InternalRate(double* val) override;
  LinkStatus put_InternalRate(double val) override;
  LinkStatus get_Source(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_Source(ChannelName channel, std::int32_t val) override;
  LinkStatus get_Slope(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_Slope(ChannelName channel, std::int32_t val) override;
  LinkStatus get_BackplaneSource(std::int32_t* val) override;
  LinkStatus put_BackplaneSource(std::int32_t val) override;
};

}  // namespace qarn::fgen
