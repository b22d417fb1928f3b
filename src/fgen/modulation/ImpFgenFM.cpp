#include "fgen/modulation/ImpFgenFM.h"

#include "fgen/modulation/Refusal.h"

namespace qarn::fgen {

ImpFgenFM::ImpFgenFM(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// The card has no frequency modulation: every operation is refused, and
// none traces an argument.

LinkStatus ImpFgenFM::ConfigureInternal(double, std::int32_t, double) {
  Refuse(*this, "ImpFgenFM::ConfigureInternal", kRefusedMethod);
}
LinkStatus ImpFgenFM::get_Enabled(ChannelName, bool*) { Refuse(*this, "ImpFgenFM::get_Enabled", kRefusedMethod); }
LinkStatus ImpFgenFM::put_Enabled(ChannelName, bool) { Refuse(*this, "ImpFgenFM::put_Enabled", kRefusedMethod); }
LinkStatus ImpFgenFM::get_Source(ChannelName, std::int32_t*) {
  Refuse(*this, "ImpFgenFM::get_Source", kRefusedMethod);
}
LinkStatus ImpFgenFM::put_Source(ChannelName, std::int32_t) {
  Refuse(*this, "ImpFgenFM::put_Source", kRefusedMethod);
}
LinkStatus ImpFgenFM::get_InternalDeviation(double*) {
  Refuse(*this, "ImpFgenFM::get_InternalDeviation", kRefusedAttribute);
}
LinkStatus ImpFgenFM::put_InternalDeviation(double) {
  Refuse(*this, "ImpFgenFM::put_InternalDeviation", kRefusedAttribute);
}
LinkStatus ImpFgenFM::get_InternalFrequency(double*) {
  Refuse(*this, "ImpFgenFM::get_InternalFrequency", kRefusedAttribute);
}
LinkStatus ImpFgenFM::put_InternalFrequency(double) {
  Refuse(*this, "ImpFgenFM::put_InternalFrequency", kRefusedAttribute);
}
LinkStatus ImpFgenFM::get_InternalWaveform(std::int32_t*) {
  Refuse(*this, "ImpFgenFM::get_InternalWaveform", kRefusedAttribute);
}
LinkStatus ImpFgenFM::put_InternalWaveform(std::int32_t) {
  Refuse(*this, "ImpFgenFM::put_InternalWaveform", kRefusedAttribute);
}

}  // namespace qarn::fgen
