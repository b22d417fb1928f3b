// The driver's own AM and FM functions. The driver carries out no
// modulation: every one of them reports the refusal of its member.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

// Takes no channel name. Depth, Waveform and Frequency reach the member in that order, each
// wrapped by Number.
ViStatus QarnFgen_AMConfigureInternal(ViSession vi, ViReal64 Depth, ViInt32 Waveform, ViReal64 Frequency) {
  return CallMember<&IQARNFgenAM::ConfigureInternal>(vi, Number(Depth), Number(Waveform), Number(Frequency));
}

// Getters pass the caller's pointer along with its parameter name "Val", while setters pass the
// value itself; in both, the channel name comes first.
ViStatus QarnFgen_GetAMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val) {
  return CallMember<&IQARNFgenAM::get_Enabled>(vi, Text(ChannelName), BoolOut(Val, "Val"));
}

ViStatus QarnFgen_SetAMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IQARNFgenAM::put_Enabled>(vi, Text(ChannelName), Bool(Val));
}

// Source is carried as a ViInt32 in both directions.
ViStatus QarnFgen_GetAMSource(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenAM::get_Source>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetAMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenAM::put_Source>(vi, Text(ChannelName), Number(Val));
}

// Has the same shape as the AM form, with Deviation in Depth's place; no channel name is taken.
ViStatus QarnFgen_FMConfigureInternal(ViSession vi, ViReal64 Deviation, ViInt32 Waveform, ViReal64 Frequency) {
  return CallMember<&IQARNFgenFM::ConfigureInternal>(vi, Number(Deviation), Number(Waveform), Number(Frequency));
}

// The FM getters and setters mirror the AM ones above, one member call each on IQARNFgenFM.
ViStatus QarnFgen_GetFMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val) {
  return CallMember<&IQARNFgenFM::get_Enabled>(vi, Text(ChannelName), BoolOut(Val, "Val"));
}

ViStatus QarnFgen_SetFMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IQARNFgenFM::put_Enabled>(vi, Text(ChannelName), Bool(Val));
}

ViStatus QarnFgen_GetFMSource(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenFM::get_Source>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetFMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenFM::put_Source>(vi, Text(ChannelName), Number(Val));
}
