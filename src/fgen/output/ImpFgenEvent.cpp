/*
 * Implements the card's event settings. Source, destination and slope each pair a get and a put
 * function id with one cache field, and run the shared Get/Put pattern. The source channel is a
 * name that travels as the card's channel index. It keeps its own cache string, which the getter
 * hands out when no index arrives.
 */
#include "fgen/output/ImpFgenEvent.h"

#include "fgen/member/ChannelValue.h"

namespace qarn::fgen {
namespace {

// Only the setter rows trace their argument.
constexpr CardMember<std::int32_t> kGetSource{"ImpFgenEvent::get_Source", 0x6006E, &FgenCaches::eventSource};
constexpr CardMember<std::int32_t> kPutSource{"ImpFgenEvent::put_Source", 0x6006D, &FgenCaches::eventSource,
                                              kTraceValue};
constexpr CardMember<std::int32_t> kGetDestination{"ImpFgenEvent::get_Destination", 0x6006C,
                                                   &FgenCaches::eventDestination};
constexpr CardMember<std::int32_t> kPutDestination{"ImpFgenEvent::put_Destination", 0x6006B,
                                                   &FgenCaches::eventDestination, kTraceValue};
constexpr CardMember<std::int32_t> kGetSlope{"ImpFgenEvent::get_Slope", 0x6007B, &FgenCaches::eventSlope};
constexpr CardMember<std::int32_t> kPutSlope{"ImpFgenEvent::put_Slope", 0x6007A, &FgenCaches::eventSlope, kTraceValue};

// The source channel has no row, so its members below run the steps by hand.
constexpr const char* kGetSourceChannel = "ImpFgenEvent::get_SourceChannel";
constexpr std::uint32_t kGetSourceChannelId = 0x60079;
constexpr std::uint32_t kPutSourceChannelId = 0x60078;

}  // namespace

ImpFgenEvent::ImpFgenEvent(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

LinkStatus ImpFgenEvent::get_Source(std::int32_t* val) { return Get(kGetSource, val); }
LinkStatus ImpFgenEvent::put_Source(std::int32_t val) { return Put(kPutSource, val); }
LinkStatus ImpFgenEvent::get_Destination(std::int32_t* val) { return Get(kGetDestination, val); }
LinkStatus ImpFgenEvent::put_Destination(std::int32_t val) { return Put(kPutDestination, val); }
LinkStatus ImpFgenEvent::get_Slope(std::int32_t* val) { return Get(kGetSlope, val); }
LinkStatus ImpFgenEvent::put_Slope(std::int32_t val) { return Put(kPutSlope, val); }

// The cache answers when the card does not (simulation).
LinkStatus ImpFgenEvent::get_SourceChannel(std::string* val) {
  Trace(kGetSourceChannel);
  CheckInitialized();
  CheckOutput(val, kGetSourceChannel);
  const ChannelAnswer answer = ReceiveChannel(*this, kGetSourceChannelId);
  std::string& cached = FgenState().caches.eventSourceChannel;
  // A received name overwrites the cache before it is copied out. A negative status leaves the
  // output untouched, and Report throws it.
  if (answer.name) cached = *answer.name;
  if (answer.status >= 0) *val = cached;
  return Report(answer.status);
}

// The cache takes the name before the lookup, as every setter's does.
LinkStatus ImpFgenEvent::put_SourceChannel(std::string_view val) {
  Trace("ImpFgenEvent::put_SourceChannel", Arg("val", val));
  CheckInitialized();
  // The name is stored before SendChannel, so even a name that SendChannel throws for stays
  // cached, and it is read back whenever the card sends no index.
  FgenState().caches.eventSourceChannel = std::string(val);
  return Report(SendChannel(*this, kPutSourceChannelId, val));
}

}  // namespace qarn::fgen
