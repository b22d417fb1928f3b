#include "fgen/modulation/ImpFgenAM.h"

#include "fgen/modulation/Refusal.h"

namespace qarn::fgen {

ImpFgenAM::ImpFgenAM(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// The card has no amplitude modulation: every operation is refused.

LinkStatus ImpFgenAM::ConfigureInternal(double depth, std::int32_t waveform, double frequency) {
  Refuse(*this, "ImpFgenAM::ConfigureInternal", kRefusedMethod, Arg("Depth", depth), Arg("Waveform", waveform),
         Arg("Frequency", frequency));
}
LinkStatus ImpFgenAM::get_Enabled(ChannelName ch, bool*) {
  Refuse(*this, "ImpFgenAM::get_Enabled", kRefusedMethod, Arg("ChannelName", ch));
}
LinkStatus ImpFgenAM::put_Enabled(ChannelName ch, bool) {
  Refuse(*this, "ImpFgenAM::put_Enabled", kRefusedMethod, Arg("ChannelName", ch));
}
LinkStatus ImpFgenAM::get_Source(ChannelName ch, std::int32_t*) {
  Refuse(*this, "ImpFgenAM::get_Source", kRefusedMethod, Arg("ChannelName", ch));
}
LinkStatus ImpFgenAM::put_Source(ChannelName ch, std::int32_t val) {
  Refuse(*this, "ImpFgenAM::put_Source", kRefusedMethod, Arg("ChannelName", ch), Arg("val", val));
}
LinkStatus ImpFgenAM::get_InternalDepth(double*) { Refuse(*this, "ImpFgenAM::get_InternalDepth", kRefusedAttribute); }
LinkStatus ImpFgenAM::put_InternalDepth(double val) {
  Refuse(*this, "ImpFgenAM::put_InternalDepth", kRefusedAttribute, Arg("val", val));
}
LinkStatus ImpFgenAM::get_InternalFrequency(double*) {
  Refuse(*this, "ImpFgenAM::get_InternalFrequency", kRefusedAttribute);
}
LinkStatus ImpFgenAM::put_InternalFrequency(double val) {
  Refuse(*this, "ImpFgenAM::put_InternalFrequency", kRefusedAttribute, Arg("val", val));
}
LinkStatus ImpFgenAM::get_InternalWaveform(std::int32_t*) {
  Refuse(*this, "ImpFgenAM::get_InternalWaveform", kRefusedAttribute);
}
LinkStatus ImpFgenAM::put_InternalWaveform(std::int32_t val) {
  Refuse(*this, "ImpFgenAM::put_InternalWaveform", kRefusedAttribute, Arg("val", val));
}

}  // namespace qarn::fgen
