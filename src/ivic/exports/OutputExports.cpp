// The driver's own output, standard waveform, trigger and marker functions:
// one direct call each, over the driver's whole enumeration domains. The
// Reserved parameter of the sense functions is never read.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

// Abort and initiate take only the session; the member gets no other argument.
ViStatus QarnFgen_AbortGenerationEx(ViSession vi) { return CallMember<&IQARNFgen::AbortGeneration>(vi); }

ViStatus QarnFgen_InitiateGenerationEx(ViSession vi) { return CallMember<&IQARNFgen::InitiateGeneration>(vi); }

// Each getter here passes the caller's out pointer with the name "Val", and each setter passes the
// value by copy, after the channel name.
ViStatus QarnFgen_GetOutputEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val) {
  return CallMember<&IQARNFgenOutput::get_Enabled>(vi, Text(ChannelName), BoolOut(Val, "Val"));
}

ViStatus QarnFgen_SetOutputEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IQARNFgenOutput::put_Enabled>(vi, Text(ChannelName), Bool(Val));
}

// Impedance is carried as a ViReal64 in both directions, unlike the ViInt32 modes below.
ViStatus QarnFgen_GetOutputImpedance(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenOutput::get_Impedance>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetOutputImpedance(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenOutput::put_Impedance>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetOutputOperationMode(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenOutput::get_OperationMode>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

// This function itself checks no range on Val; the number goes straight to the member.
ViStatus QarnFgen_SetOutputOperationMode(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenOutput::put_OperationMode>(vi, Text(ChannelName), Number(Val));
}

// The one output attribute looked up by a number rather than a channel name. The name comes back
// through TextOut with the caller's BufferSize and buffer.
ViStatus QarnFgen_GetOutputName(ViSession vi, ViInt32 Index, ViInt32 BufferSize, ViChar Val[]) {
  return CallMember<&IQARNFgenOutput::get_Name>(vi, Number(Index), TextOut(BufferSize, Val));
}

ViStatus QarnFgen_GetOutputFilterEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val) {
  return CallMember<&IQARNFgenOutput::get_FilterEnabled>(vi, Text(ChannelName), BoolOut(Val, "Val"));
}

ViStatus QarnFgen_SetOutputFilterEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IQARNFgenOutput::put_FilterEnabled>(vi, Text(ChannelName), Bool(Val));
}

ViStatus QarnFgen_GetChannelOutputMode(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenOutput::get_ChannelOutputMode>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetChannelOutputMode(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenOutput::put_ChannelOutputMode>(vi, Text(ChannelName), Number(Val));
}

// Drive mode, like operation mode and channel output mode, travels as a plain ViInt32.
ViStatus QarnFgen_GetOutputDriveMode(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenOutput::get_DriveMode>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetOutputDriveMode(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenOutput::put_DriveMode>(vi, Text(ChannelName), Number(Val));
}

// Range is a ViReal64 that is set and read per channel.
ViStatus QarnFgen_GetOutputRange(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenOutput::get_Range>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetOutputRange(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenOutput::put_Range>(vi, Text(ChannelName), Number(Val));
}

// Ignored{} takes the place of Reserved in the member's argument list, so the caller's value never
// reaches the driver.
ViStatus QarnFgen_GetOutputSenseEnabled(ViSession vi, ViInt32 /*Reserved*/, ViConstString ChannelName, ViBoolean* Val) {
  return CallMember<&IQARNFgenOutput::get_SenseEnabled>(vi, Ignored{}, Text(ChannelName), BoolOut(Val, "Val"));
}

ViStatus QarnFgen_SetOutputSenseEnabled(ViSession vi, ViInt32 /*Reserved*/, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IQARNFgenOutput::put_SenseEnabled>(vi, Ignored{}, Text(ChannelName), Bool(Val));
}

// Value and ActualRange have getters only; this file exports no setter for either.
ViStatus QarnFgen_GetOutputValue(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenOutput::get_Value>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_GetActualRange(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenOutput::get_ActualRange>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

// Sets five attributes in one member call, passed in the same order as the parameters. The
// single-attribute getters and setters below each touch one of them.
ViStatus QarnFgen_ConfigureStandardWaveformEx(ViSession vi, ViConstString ChannelName, ViInt32 Waveform,
                                              ViReal64 Amplitude, ViReal64 DCOffset, ViReal64 Frequency,
                                              ViReal64 StartPhase) {
  return CallMember<&IQARNFgenStandardWaveform::Configure>(vi, Text(ChannelName), Number(Waveform), Number(Amplitude),
                                                           Number(DCOffset), Number(Frequency), Number(StartPhase));
}

ViStatus QarnFgen_GetStandardWaveform(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenStandardWaveform::get_Waveform>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetStandardWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenStandardWaveform::put_Waveform>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetStandardWaveformAmplitude(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenStandardWaveform::get_Amplitude>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetStandardWaveformAmplitude(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenStandardWaveform::put_Amplitude>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetStandardWaveformDCOffset(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenStandardWaveform::get_DCOffset>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetStandardWaveformDCOffset(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenStandardWaveform::put_DCOffset>(vi, Text(ChannelName), Number(Val));
}

// Duty cycle is reachable only through these two functions; ConfigureStandardWaveformEx takes no
// duty cycle.
ViStatus QarnFgen_GetStandardWaveformDutyCycleHigh(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenStandardWaveform::get_DutyCycleHigh>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetStandardWaveformDutyCycleHigh(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenStandardWaveform::put_DutyCycleHigh>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetStandardWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenStandardWaveform::get_Frequency>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetStandardWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenStandardWaveform::put_Frequency>(vi, Text(ChannelName), Number(Val));
}

// Start phase is a ViReal64 per channel, like amplitude, offset and frequency.
ViStatus QarnFgen_GetStandardWaveformStartPhase(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenStandardWaveform::get_StartPhase>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetStandardWaveformStartPhase(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenStandardWaveform::put_StartPhase>(vi, Text(ChannelName), Number(Val));
}

// Takes only the session, like abort and initiate.
ViStatus QarnFgen_SendSoftwareTriggerEx(ViSession vi) { return CallMember<&IQARNFgenTrigger::SendSoftwareTrigger>(vi); }

// Burst count is a ViInt32 per channel, read and written one value at a time.
ViStatus QarnFgen_GetTriggerBurstCount(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenTrigger::get_BurstCount>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetTriggerBurstCount(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenTrigger::put_BurstCount>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetTriggerSource(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenTrigger::get_Source>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetTriggerSource(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenTrigger::put_Source>(vi, Text(ChannelName), Number(Val));
}

// Slope is passed on as a ViInt32 with no check here.
ViStatus QarnFgen_GetTriggerSlope(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenTrigger::get_Slope>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetTriggerSlope(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenTrigger::put_Slope>(vi, Text(ChannelName), Number(Val));
}

// Markers are addressed by a numeric Handle rather than a channel name, and the position is a
// ViInt32.
ViStatus QarnFgen_GetMarkerPosition(ViSession vi, ViInt32 Handle, ViInt32* Val) {
  return CallMember<&IQARNFgenMarker::get_Position>(vi, Number(Handle), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetMarkerPosition(ViSession vi, ViInt32 Handle, ViInt32 Val) {
  return CallMember<&IQARNFgenMarker::put_Position>(vi, Number(Handle), Number(Val));
}
