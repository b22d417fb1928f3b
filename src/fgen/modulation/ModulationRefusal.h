#pragma once
// The members the AM and FM groups share, each refused under its group's
// name. The names give the group's trace prefix, the name of the first
// ConfigureInternal argument and whether the call-log line carries the
// arguments.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fgen/member/CardAccess.h"
#include "fgen/modulation/Refusal.h"

namespace qarn::fgen {

struct ModulationNames {
  std::string_view group;  // "ImpFgenAM"
  const char* firstArgument;
  bool tracesArguments;
};

// Refuses the group's member with code. The argument texts reach the call
// log only where the group traces them.
[[noreturn]] void RefuseModulation(const LinkAccess& group, const ModulationNames& names, std::string_view member,
                                   link::LinkStatus code, link::LogArgText a1 = std::nullopt,
                                   link::LogArgText a2 = std::nullopt, link::LogArgText a3 = std::nullopt);

template <class Lib, const ModulationNames& kNames>
class ModulationRefusal : public Lib, protected CardAccess {
 public:
  ModulationRefusal(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

  LinkStatus ConfigureInternal(double first, std::int32_t waveform, double frequency) override {
    RefuseModulation(*this, kNames, "ConfigureInternal", kRefusedMethod, Arg(kNames.firstArgument, first),
                     Arg("Waveform", waveform), Arg("Frequency", frequency));
  }
  LinkStatus get_Enabled(ChannelName ch, bool*) override {
    RefuseModulation(*this, kNames, "get_Enabled", kRefusedMethod, Arg("ChannelName", ch));
  }
  LinkStatus put_Enabled(ChannelName ch, bool) override {
    RefuseModulation(*this, kNames, "put_Enabled", kRefusedMethod, Arg("ChannelName", ch));
  }
  LinkStatus get_Source(ChannelName ch, std::int32_t*) override {
    RefuseModulation(*this, kNames, "get_Source", kRefusedMethod, Arg("ChannelName", ch));
  }
  LinkStatus put_Source(ChannelName ch, std::int32_t val) override {
    RefuseModulation(*this, kNames, "put_Source", kRefusedMethod, Arg("ChannelName", ch), Arg("val", val));
  }
  LinkStatus get_InternalFrequency(double*) override {
    RefuseModulation(*this, kNames, "get_InternalFrequency", kRefusedAttribute);
  }
  LinkStatus put_InternalFrequency(double val) override {
    RefuseModulation(*this, kNames, "put_InternalFrequency", kRefusedAttribute, Arg("val", val));
  }
  LinkStatus get_InternalWaveform(std::int32_t*) override {
    RefuseModulation(*this, kNames, "get_InternalWaveform", kRefusedAttribute);
  }
  LinkStatus put_InternalWaveform(std::int32_t val) override {
    RefuseModulation(*this, kNames, "put_InternalWaveform", kRefusedAttribute, Arg("val", val));
  }
};

}  // namespace qarn::fgen
