/*
 * Implements the trigger capability: burst count, source and slope per channel, and internal rate
 * and backplane source for the whole card. Each setting is forwarded to CardAccess Get or Put with
 * a descriptor naming its FgenCaches field. SendSoftwareTrigger is an action with no cache: it
 * sends a request and reads the card's reply directly.
 */
#include "fgen/output/ImpFgenTrigger.h"

namespace qarn::fgen {
namespace {

// A bare function id, because the software trigger has no descriptor. The same id is used for both
// the request and the reply.
constexpr std::uint32_t kSendSoftwareTrigger = 0x6006F;

constexpr ChannelMember<std::int32_t> kGetBurstCount{"ImpFgenTrigger::get_BurstCount", 0x60046,
                                                     &FgenCaches::triggerBurstCount};
constexpr ChannelMember<std::int32_t> kPutBurstCount{"ImpFgenTrigger::put_BurstCount", 0x60045,
                                                     &FgenCaches::triggerBurstCount, kTraceChannelAndValue};
// Card-wide: these take no channel argument, and the setter traces only the value.
constexpr CardMember<double> kGetInternalRate{"ImpFgenTrigger::get_InternalRate", 0x60044,
                                              &FgenCaches::triggerInternalRate};
constexpr CardMember<double> kPutInternalRate{"ImpFgenTrigger::put_InternalRate", 0x60043,
                                              &FgenCaches::triggerInternalRate, kTraceValue};
constexpr ChannelMember<std::int32_t> kGetSource{"ImpFgenTrigger::get_Source", 0x60042, &FgenCaches::triggerSource};
constexpr ChannelMember<std::int32_t> kPutSource{"ImpFgenTrigger::put_Source", 0x60041, &FgenCaches::triggerSource,
                                                 kTraceChannelAndValue};
// Unlike the other getters in this file, the slope getter traces its channel.
constexpr ChannelMember<std::int32_t> kGetSlope{"ImpFgenTrigger::get_Slope", 0x60077, &FgenCaches::triggerSlope,
                                                kTraceChannel};
constexpr ChannelMember<std::int32_t> kPutSlope{"ImpFgenTrigger::put_Slope", 0x60076, &FgenCaches::triggerSlope,
                                                kTraceChannelAndValue};
constexpr CardMember<std::int32_t> kGetBackplaneSource{"ImpFgenTrigger::get_BackplaneSource", 0x60073,
                                                       &FgenCaches::triggerBackplaneSource};
constexpr CardMember<std::int32_t> kPutBackplaneSource{"ImpFgenTrigger::put_BackplaneSource", 0x60072,
                                                       &FgenCaches::triggerBackplaneSource, kTraceValue};

}  // namespace

ImpFgenTrigger::ImpFgenTrigger(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// The trace and the initialised check run before the request. The empty format sends no arguments,
// and the reply read with "%4" is handed to Report, whose result is returned.
LinkStatus ImpFgenTrigger::SendSoftwareTrigger() {
  Trace("ImpFgenTrigger::SendSoftwareTrigger");
  CheckInitialized();
  Send(kSendSoftwareTrigger, "");
  return Report(Receive(kSendSoftwareTrigger, "%4"));
}

LinkStatus ImpFgenTrigger::get_BurstCount(ChannelName ch, std::int32_t* val) { return Get(kGetBurstCount, ch, val); }
LinkStatus ImpFgenTrigger::put_BurstCount(ChannelName ch, std::int32_t val) { return Put(kPutBurstCount, ch, val); }
LinkStatus ImpFgenTrigger::get_InternalRate(double* val) { return Get(kGetInternalRate, val); }
LinkStatus ImpFgenTrigger::put_InternalRate(double val) { return Put(kPutInternalRate, val); }
LinkStatus ImpFgenTrigger::get_Source(ChannelName ch, std::int32_t* val) { return Get(kGetSource, ch, val); }
LinkStatus ImpFgenTrigger::put_Source(ChannelName ch, std::int32_t val) { return Put(kPutSource, ch, val); }
LinkStatus ImpFgenTrigger::get_Slope(ChannelName ch, std::int32_t* val) { return Get(kGetSlope, ch, val); }
LinkStatus ImpFgenTrigger::put_Slope(ChannelName ch, std::int32_t val) { return Put(kPutSlope, ch, val); }
LinkStatus ImpFgenTrigger::get_BackplaneSource(std::int32_t* val) { return Get(kGetBackplaneSource, val); }
LinkStatus ImpFgenTrigger::put_BackplaneSource(std::int32_t val) { return Put(kPutBackplaneSource, val); }

}  // namespace qarn::fgen
