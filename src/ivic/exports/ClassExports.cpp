// The IviFgen class functions: each calls the class-compliant member, so
// enumeration values are held to the class domains on the way.

#include "QarnFgen.h"
#include "ivic/exports/CapabilityQuery.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

ViStatus QarnFgen_InitiateGeneration(ViSession vi) { return CallMember<&IIviFgen::InitiateGeneration>(vi); }

ViStatus QarnFgen_AbortGeneration(ViSession vi) { return CallMember<&IIviFgen::AbortGeneration>(vi); }

ViStatus QarnFgen_ConfigureOutputEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IIviFgenOutput::put_Enabled>(vi, Text(ChannelName), Bool(Val));
}

ViStatus QarnFgen_ConfigureOutputImpedance(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IIviFgenOutput::put_Impedance>(vi, Text(ChannelName), Number(Val));
}

// The output mode and the reference clock belong to the whole card.
ViStatus QarnFgen_ConfigureOutputMode(ViSession vi, ViInt32 Val) {
  return CallMember<&IIviFgenOutput::put_OutputMode>(vi, Number(Val));
}

ViStatus QarnFgen_ConfigureOperationMode(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IIviFgenOutput::put_OperationMode>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_ConfigureRefClockSource(ViSession vi, ViInt32 Val) {
  return CallMember<&IIviFgenOutput::put_ReferenceClockSource>(vi, Number(Val));
}

ViStatus QarnFgen_GetChannelName(ViSession vi, ViInt32 Index, ViInt32 BufferSize, ViChar Val[]) {
  return CallMember<&IIviFgenOutput::get_Name>(vi, Number(Index), TextOut(BufferSize, Val));
}

ViStatus QarnFgen_ConfigureStandardWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Waveform,
                                            ViReal64 Amplitude, ViReal64 DCOffset, ViReal64 Frequency,
                                            ViReal64 StartPhase) {
  return CallMember<&IIviFgenStandardWaveform::Configure>(vi, Text(ChannelName), Number(Waveform), Number(Amplitude),
                                                          Number(DCOffset), Number(Frequency), Number(StartPhase));
}

ViStatus QarnFgen_ConfigureTriggerSource(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IIviFgenTrigger::put_Source>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_ConfigureBurstCount(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IIviFgenTrigger::put_BurstCount>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_ConfigureInternalTriggerRate(ViSession vi, ViReal64 Val) {
  return CallMember<&IIviFgenTrigger::put_InternalRate>(vi, Number(Val));
}

ViStatus QarnFgen_SendSoftwareTrigger(ViSession vi) { return CallMember<&IIviFgenTrigger::SendSoftwareTrigger>(vi); }

ViStatus QarnFgen_ConfigureSampleRate(ViSession vi, ViReal64 Val) {
  return CallMember<&IIviFgenArbitrary::put_SampleRate>(vi, Number(Val));
}

ViStatus QarnFgen_ClearArbMemory(ViSession vi) { return CallMember<&IIviFgenArbitrary::ClearMemory>(vi); }

ViStatus QarnFgen_QueryArbWfmCapabilities(ViSession vi, ViInt32* MaxNumWfms, ViInt32* WfmQuantum, ViInt32* MinWfmSize,
                                          ViInt32* MaxWfmSize) {
  return QueryCapabilities<&IIviFgenArbitraryWaveform::get_NumberWaveformsMax, &IIviFgenArbitraryWaveform::get_Quantum,
                           &IIviFgenArbitraryWaveform::get_SizeMin, &IIviFgenArbitraryWaveform::get_SizeMax>(
      vi, {{{MaxNumWfms, "MaxNumWfms"},
            {WfmQuantum, "WfmQuantum"},
            {MinWfmSize, "MinWfmSize"},
            {MaxWfmSize, "MaxWfmSize"}}});
}

ViStatus QarnFgen_QueryArbSeqCapabilities(ViSession vi, ViInt32* MaxNumSeqs, ViInt32* MinSeqLength,
                                          ViInt32* MaxSeqLength, ViInt32* MaxLoopCount) {
  return QueryCapabilities<&IIviFgenArbitrarySequence::get_NumberSequencesMax,
                           &IIviFgenArbitrarySequence::get_LengthMin, &IIviFgenArbitrarySequence::get_LengthMax,
                           &IIviFgenArbitrarySequence::get_LoopCountMax>(vi, {{{MaxNumSeqs, "MaxNumSeqs"},
                                                                               {MinSeqLength, "MinSeqLength"},
                                                                               {MaxSeqLength, "MaxSeqLength"},
                                                                               {MaxLoopCount, "MaxLoopCount"}}});
}

ViStatus QarnFgen_CreateArbWaveform(ViSession vi, ViInt32 DataSize, ViReal64 Data[], ViInt32* Handle) {
  return CallMember<&IIviFgenArbitraryWaveform::Create>(vi, Array(DataSize, Data, "DataSize"),
                                                        NumberOut(Handle, "Handle"));
}

ViStatus QarnFgen_ConfigureArbWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Handle, ViReal64 Gain,
                                       ViReal64 Offset) {
  return CallMember<&IIviFgenArbitraryWaveform::Configure>(vi, Text(ChannelName), Number(Handle), Number(Gain),
                                                           Number(Offset));
}

ViStatus QarnFgen_ClearArbWaveform(ViSession vi, ViInt32 Handle) {
  return CallMember<&IIviFgenArbitraryWaveform::Clear>(vi, Number(Handle));
}

ViStatus QarnFgen_ConfigureArbFrequency(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IIviFgenArbitraryWaveform::put_Frequency>(vi, Text(ChannelName), Number(Val));
}

// One length for both arrays, as the class defines the function.
ViStatus QarnFgen_CreateArbSequence(ViSession vi, ViInt32 Length, ViInt32 WfmHandle[], ViInt32 LoopCount[],
                                    ViInt32* Handle) {
  return CallMember<&IIviFgenArbitrarySequence::Create>(
      vi, Array(Length, WfmHandle, "Length"), Array(Length, LoopCount, "Length"), NumberOut(Handle, "Handle"));
}

ViStatus QarnFgen_ConfigureArbSequence(ViSession vi, ViConstString ChannelName, ViInt32 Handle, ViReal64 Gain,
                                       ViReal64 Offset) {
  return CallMember<&IIviFgenArbitrarySequence::Configure>(vi, Text(ChannelName), Number(Handle), Number(Gain),
                                                           Number(Offset));
}

ViStatus QarnFgen_ClearArbSequence(ViSession vi, ViInt32 Handle) {
  return CallMember<&IIviFgenArbitrarySequence::Clear>(vi, Number(Handle));
}

ViStatus QarnFgen_ConfigureAMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IIviFgenAM::put_Enabled>(vi, Text(ChannelName), Bool(Val));
}

ViStatus QarnFgen_ConfigureAMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IIviFgenAM::put_Source>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_ConfigureAMInternal(ViSession vi, ViReal64 Depth, ViInt32 Waveform, ViReal64 Frequency) {
  return CallMember<&IIviFgenAM::ConfigureInternal>(vi, Number(Depth), Number(Waveform), Number(Frequency));
}

ViStatus QarnFgen_ConfigureFMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val) {
  return CallMember<&IIviFgenFM::put_Enabled>(vi, Text(ChannelName), Bool(Val));
}

ViStatus QarnFgen_ConfigureFMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IIviFgenFM::put_Source>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_ConfigureFMInternal(ViSession vi, ViReal64 Deviation, ViInt32 Waveform, ViReal64 Frequency) {
  return CallMember<&IIviFgenFM::ConfigureInternal>(vi, Number(Deviation), Number(Waveform), Number(Frequency));
}
