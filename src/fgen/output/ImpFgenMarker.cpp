/*
 * Implements the card's marker. Width, the enable pair and the slope setter run the shared Get/Put
 * pattern without a cache. Source, position and the slope getter run the steps by hand. The source
 * is a channel name carried as the card's index. Position exchanges are wrapped so that the card
 * stops generating around them, and no marker value is kept on the host.
 */
#include "fgen/output/ImpFgenMarker.h"

#include "fgen/member/ChannelValue.h"

namespace qarn::fgen {
namespace {

// The marker keeps no cache: every getter asks the card.
constexpr CardMember<double> kGetWidth{"ImpFgenMarker::get_Width", 0x60048};
// Only put_Width and put_Slope trace their value; put_Enabled logs the call alone.
constexpr CardMember<double> kPutWidth{"ImpFgenMarker::put_Width", 0x60047, nullptr, kTraceValue};
constexpr CardMember<bool> kGetEnabled{"ImpFgenMarker::get_Enabled", 0x6004C};
constexpr CardMember<bool> kPutEnabled{"ImpFgenMarker::put_Enabled", 0x6004B};
constexpr CardMember<std::int32_t> kPutSlope{"ImpFgenMarker::put_Slope", 0x6007C, nullptr, kTraceValue};

constexpr const char* kGetSource = "ImpFgenMarker::get_Source";
constexpr const char* kGetSlope = "ImpFgenMarker::get_Slope";
constexpr const char* kGetPosition = "ImpFgenMarker::get_Position";
constexpr std::uint32_t kGetSourceId = 0x6004A;
constexpr std::uint32_t kPutSourceId = 0x60049;
constexpr std::uint32_t kGetSlopeId = 0x6007D;
constexpr std::uint32_t kGetPositionId = 0x6005A;
constexpr std::uint32_t kPutPositionId = 0x60059;

}  // namespace

ImpFgenMarker::ImpFgenMarker(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

LinkStatus ImpFgenMarker::get_Source(std::string* val) {
  Trace(kGetSource);
  CheckInitialized();
  CheckOutput(val, kGetSource);
  const ChannelAnswer answer = ReceiveChannel(*this, kGetSourceId);
  // In simulation no name arrives, and the caller's string is left as it was, while the status
  // still goes through Report.
  if (answer.name) *val = *answer.name;
  return Report(answer.status);
}

LinkStatus ImpFgenMarker::put_Source(std::string_view val) {
  Trace("ImpFgenMarker::put_Source", Arg("val", val));
  CheckInitialized();
  // SendChannel throws for an unknown name before anything is sent.
  return Report(SendChannel(*this, kPutSourceId, val));
}

LinkStatus ImpFgenMarker::get_Width(double* val) { return Get(kGetWidth, val); }
LinkStatus ImpFgenMarker::put_Width(double val) { return Put(kPutWidth, val); }

// The card refuses marker positions while it generates, hence the wrap.
LinkStatus ImpFgenMarker::get_Position(std::int32_t handle, std::int32_t* val) {
  Trace(kGetPosition);
  CheckInitialized();
  CheckOutput(val, kGetPosition);
  return Report(Wrapped([&] {
    // Send and Receive share one lambda, so both happen while generation is stopped; the card's
    // reply fills val after its status.
    Send(kGetPositionId, "%4", &handle);
    return Receive(kGetPositionId, "%4 %4", val);
  }));
}

LinkStatus ImpFgenMarker::put_Position(std::int32_t handle, std::int32_t val) {
  // Only the handle is traced; the position value does not reach the call log.
  Trace("ImpFgenMarker::put_Position", Arg("Handle", handle));
  CheckInitialized();
  return Report(Wrapped([&] {
    Send(kPutPositionId, "%4 %4", &handle, &val);
    return Receive(kPutPositionId, "%4");
  }));
}

LinkStatus ImpFgenMarker::get_Enabled(bool* val) { return Get(kGetEnabled, val); }
LinkStatus ImpFgenMarker::put_Enabled(bool val) { return Put(kPutEnabled, val); }

// The slope is kept apart from the output until the card's status allows it;
// it starts from the output, so an empty reply (simulation) leaves it alone.
LinkStatus ImpFgenMarker::get_Slope(std::int32_t* val) {
  Trace(kGetSlope);
  CheckInitialized();
  CheckOutput(val, kGetSlope);
  Send(kGetSlopeId, "");
  std::int32_t slope = *val;
  const LinkStatus status = Receive(kGetSlopeId, "%4 %4", &slope);
  // A negative status leaves the caller's value untouched, and Report then throws it.
  if (status >= 0) *val = slope;
  return Report(status);
}

LinkStatus ImpFgenMarker::put_Slope(std::int32_t val) { return Put(kPutSlope, val); }

}  // namespace qarn::fgen
