// The driver's own arbitrary waveform and sequence functions. Arrays move
// through SAFEARRAYs; GetListOfAvailableWaveforms2 lists the sequences, as
// it always has. The Reserved parameter of the async-advance functions is
// never read.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

// With no adapters, the output check passes at once, so the status comes from fetching the
// arbitrary interface or from the member's translated HRESULT.
ViStatus QarnFgen_ClearArbitraryMemory(ViSession vi) { return CallMember<&IQARNFgenArbitrary::ClearMemory>(vi); }

ViStatus QarnFgen_GetArbitraryGain(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  // *Val is checked before the interface is fetched and is written only when the member's
  // translated status is not negative, so a failed read leaves the caller's variable as it was.
  return CallMember<&IQARNFgenArbitrary::get_Gain>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetArbitraryGain(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  // A setter has no outputs, so CallMember's first step passes and the status comes from the
  // interface fetch or from the member.
  return CallMember<&IQARNFgenArbitrary::put_Gain>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetArbitraryOffset(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenArbitrary::get_Offset>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetArbitraryOffset(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenArbitrary::put_Offset>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetChannelSampleRate(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenArbitrary::get_ChannelSampleRate>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetChannelSampleRate(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenArbitrary::put_ChannelSampleRate>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_CreateWaveform(ViSession vi, ViInt32 DataSize, ViReal64 Data[], ViInt32* Val) {
  // The handle the member makes reaches *Val only for a non-negative status; when the member
  // returns a warning, that warning stays the result even if copying the handle out reports
  // something else.
  return CallMember<&IQARNFgenArbitraryWaveform::Create>(vi, Array(DataSize, Data, "DataSize"), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_ConfigureWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Handle, ViReal64 Gain,
                                    ViReal64 Offset) {
  // Handle, Gain and Offset pass by value; nothing here looks the handle up, so the member's
  // status alone says whether it names a waveform.
  return CallMember<&IQARNFgenArbitraryWaveform::Configure>(vi, Text(ChannelName), Number(Handle), Number(Gain),
                                                            Number(Offset));
}

ViStatus QarnFgen_ClearWaveform(ViSession vi, ViInt32 Handle) {
  return CallMember<&IQARNFgenArbitraryWaveform::Clear>(vi, Number(Handle));
}

ViStatus QarnFgen_RetrieveWaveform(ViSession vi, ViInt32 Handle, ViInt32 DataSize, ViReal64 Data[],
                                   ViInt32* DataActualSize) {
  // DataSize is the room in Data; ArrayOut delivers into Data and DataActualSize only after the
  // member succeeds or warns, and a non-zero result from that copy replaces only a status of
  // exactly 0.
  return CallMember<&IQARNFgenArbitraryWaveform::Retrieve>(vi, Number(Handle),
                                                           ArrayOut(DataSize, Data, DataActualSize, "DataActualSize"));
}

ViStatus QarnFgen_GetWaveformList(ViSession vi, ViInt32 HandlesSize, ViInt32 Handles[], ViInt32* HandlesActualSize) {
  // Lists the waveform handles through the same ArrayOut path as RetrieveWaveform.
  return CallMember<&IQARNFgenArbitraryWaveform::GetList>(
      vi, ArrayOut(HandlesSize, Handles, HandlesActualSize, "HandlesActualSize"));
}

ViStatus QarnFgen_GetWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64* Val) {
  return CallMember<&IQARNFgenArbitraryWaveform::get_Frequency>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64 Val) {
  return CallMember<&IQARNFgenArbitraryWaveform::put_Frequency>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetWaveformHandle(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenArbitraryWaveform::get_Handle>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_CreateSequence(ViSession vi, ViInt32 WfmHandleSize, ViInt32 WfmHandle[], ViInt32 LoopCountSize,
                                 ViInt32 LoopCount[], ViInt32* Val) {
  // The two arrays are converted one after the other, handles first; the first conversion that
  // does not give VI_SUCCESS ends the call before the member runs, and whether the two sizes must
  // agree is left to the member.
  return CallMember<&IQARNFgenArbitrarySequence::Create>(vi, Array(WfmHandleSize, WfmHandle, "WfmHandleSize"),
                                                         Array(LoopCountSize, LoopCount, "LoopCountSize"),
                                                         NumberOut(Val, "Val"));
}

ViStatus QarnFgen_ConfigureSequence(ViSession vi, ViConstString ChannelName, ViInt32 Handle, ViReal64 Gain,
                                    ViReal64 Offset) {
  return CallMember<&IQARNFgenArbitrarySequence::Configure>(vi, Text(ChannelName), Number(Handle), Number(Gain),
                                                            Number(Offset));
}

ViStatus QarnFgen_ClearSequence(ViSession vi, ViInt32 Handle) {
  return CallMember<&IQARNFgenArbitrarySequence::Clear>(vi, Number(Handle));
}

ViStatus QarnFgen_RetrieveSequence(ViSession vi, ViInt32 SequenceHandle, ViInt32 WaveformHandlesSize,
                                   ViInt32 WaveformHandles[], ViInt32* WaveformHandlesActualSize, ViInt32 LoopCountSize,
                                   ViInt32 LoopCount[], ViInt32* LoopCountActualSize) {
  // Both outputs are delivered even when the first copy reports something, and for a member status
  // of exactly 0 the first non-zero copy result becomes the answer, so a report about the handles
  // array outranks one about the loop counts.
  return CallMember<&IQARNFgenArbitrarySequence::Retrieve>(
      vi, Number(SequenceHandle),
      ArrayOut(WaveformHandlesSize, WaveformHandles, WaveformHandlesActualSize, "WaveformHandlesActualSize"),
      ArrayOut(LoopCountSize, LoopCount, LoopCountActualSize, "LoopCountActualSize"));
}

ViStatus QarnFgen_GetListOfAvailableWaveforms2(ViSession vi, ViInt32 HandlesSize, ViInt32 Handles[],
                                               ViInt32* HandlesActualSize) {
  return CallMember<&IQARNFgenArbitrarySequence::GetList>(
      vi, ArrayOut(HandlesSize, Handles, HandlesActualSize, "HandlesActualSize"));
}

ViStatus QarnFgen_GetAsyncAdvance(ViSession vi, ViInt32 /*Reserved*/, ViConstString ChannelName, ViBoolean* Val) {
  // The Reserved slot in the adapter list is filled by Ignored{}, not by the caller's value.
  return CallMember<&IQARNFgenArbitrarySequence::get_AsyncAdvance>(vi, Ignored{}, Text(ChannelName),
                                                                   BoolOut(Val, "Val"));
}

ViStatus QarnFgen_SetAsyncAdvance(ViSession vi, ViInt32 /*Reserved*/, ViConstString ChannelName, ViBoolean Val) {
  // As in the getter, Ignored{} takes the Reserved slot; only ChannelName and Val come from the
  // caller.
  return CallMember<&IQARNFgenArbitrarySequence::put_AsyncAdvance>(vi, Ignored{}, Text(ChannelName), Bool(Val));
}
