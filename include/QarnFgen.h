/* QARNFgen IVI-C interface: the exported QarnFgen_ functions of the driver
 * library libqarnfgen.so, and the ids of its attributes.
 *
 * Plain C99 or C++. Every function returns a ViStatus: 0 success, negative an
 * error, positive a warning; QarnFgen_error_message gives a status's text and
 * QarnFgen_GetError the text recorded for the last failure on a session.
 * Errors of a failed open are recorded on session 0, which keeps one record
 * per thread. QarnFgen_GetError does not clear the record.
 *
 * Text buffers come with a size in bytes that counts the terminating NUL: a
 * NULL buffer or size 0 writes nothing and returns the size needed; a
 * negative size means the buffer holds any text; a buffer too small gets the
 * text cut at a whole character and terminated, and the size needed is
 * returned. Arrays come with an element count; the actual count receives the
 * number of elements available. */
#ifndef QARNFGEN_H
#define QARNFGEN_H

#include "QarnViTypes.h"

#if defined(__GNUC__)
/* Under GCC or Clang, default visibility keeps each QarnFgen_ function exported from the shared
   library even when the library is built with hidden visibility by default. Other compilers get an
   empty macro, which leaves exporting to their own defaults. */
#define QARNFGEN_API __attribute__((visibility("default")))
#else
#define QARNFGEN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Inherent attributes. */
#define QARNFGEN_ATTR_RANGE_CHECK 1050002
/* These ids and the ones in the two groups below are the values passed as AttributeID to the Get
   and Set attribute functions. No value repeats within or across the three groups, so one ViAttr
   names exactly one attribute. */
#define QARNFGEN_ATTR_QUERY_INSTRUMENT_STATUS 1050003
#define QARNFGEN_ATTR_CACHE 1050004
#define QARNFGEN_ATTR_SIMULATE 1050005
#define QARNFGEN_ATTR_RECORD_COERCIONS 1050006
#define QARNFGEN_ATTR_DRIVER_SETUP 1050007
#define QARNFGEN_ATTR_INTERCHANGE_CHECK 1050021
#define QARNFGEN_ATTR_CHANNEL_COUNT 1050203
#define QARNFGEN_ATTR_SPECIFIC_DRIVER_PREFIX 1050302
#define QARNFGEN_ATTR_IO_RESOURCE_DESCRIPTOR 1050304
#define QARNFGEN_ATTR_LOGICAL_NAME 1050305
#define QARNFGEN_ATTR_SUPPORTED_INSTRUMENT_MODELS 1050327
#define QARNFGEN_ATTR_GROUP_CAPABILITIES 1050401
#define QARNFGEN_ATTR_INSTRUMENT_FIRMWARE_REVISION 1050510
#define QARNFGEN_ATTR_INSTRUMENT_MANUFACTURER 1050511
#define QARNFGEN_ATTR_INSTRUMENT_MODEL 1050512
#define QARNFGEN_ATTR_SPECIFIC_DRIVER_VENDOR 1050513
#define QARNFGEN_ATTR_SPECIFIC_DRIVER_DESCRIPTION 1050514
#define QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION 1050515
#define QARNFGEN_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION 1050516
#define QARNFGEN_ATTR_SPECIFIC_DRIVER_REVISION 1050551

/* Attributes of the driver's own interfaces. */
#define QARNFGEN_ATTR_CONFIGURATION_COUNT 1150046
#define QARNFGEN_ATTR_CONFIGURATION_LIST 1150047
#define QARNFGEN_ATTR_PLATFORM_SERIAL_NUMBER 1150048
#define QARNFGEN_ATTR_PLATFORM_STATE 1150049
#define QARNFGEN_ATTR_MARKER_SLOPE 1150055
#define QARNFGEN_ATTR_MARKER_SOURCE 1150056
#define QARNFGEN_ATTR_MARKER_WIDTH 1150057
#define QARNFGEN_ATTR_OUTPUT_COUNT 1150067
#define QARNFGEN_ATTR_OUTPUT_REFERENCE_CLOCK_SOURCE 1150068
/* The _EX ids differ from the class ids with similar names further down, so the two cannot be
   swapped. For example, FM_INTERNAL_DEVIATION_EX is 1150069 and FM_INTERNAL_DEVIATION is 1250503. */
#define QARNFGEN_ATTR_FM_INTERNAL_DEVIATION_EX 1150069
#define QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY_EX 1150070
#define QARNFGEN_ATTR_FM_INTERNAL_WAVEFORM_EX 1150071
#define QARNFGEN_ATTR_AM_INTERNAL_DEPTH_EX 1150072
#define QARNFGEN_ATTR_AM_INTERNAL_FREQUENCY_EX 1150073
#define QARNFGEN_ATTR_AM_INTERNAL_WAVEFORM_EX 1150074
#define QARNFGEN_ATTR_OUTPUT_MODE_EX 1150075
#define QARNFGEN_ATTR_TRIGGER_INTERNAL_RATE_EX 1150076
#define QARNFGEN_ATTR_ARBITRARY_SAMPLE_RATE_EX 1150077
/* The _EX names put MAX or MIN after the noun, while the class group puts it first.
   SEQUENCE_LENGTH_MAX_EX (1150078) and MAX_SEQUENCE_LENGTH (1250214) are separate ids. */
#define QARNFGEN_ATTR_SEQUENCE_LENGTH_MAX_EX 1150078
#define QARNFGEN_ATTR_SEQUENCE_LENGTH_MIN_EX 1150079
#define QARNFGEN_ATTR_SEQUENCE_LOOP_COUNT_MAX_EX 1150080
#define QARNFGEN_ATTR_SEQUENCE_NUMBER_SEQUENCES_MAX_EX 1150081
#define QARNFGEN_ATTR_WAVEFORM_NUMBER_WAVEFORMS_MAX_EX 1150082
#define QARNFGEN_ATTR_WAVEFORM_QUANTUM_EX 1150083
#define QARNFGEN_ATTR_WAVEFORM_SIZE_MAX_EX 1150084
#define QARNFGEN_ATTR_WAVEFORM_SIZE_MIN_EX 1150085
#define QARNFGEN_ATTR_TRIGGER_BACKPLANE_SOURCE 1150086
#define QARNFGEN_ATTR_EVENT_SOURCE 1150087
#define QARNFGEN_ATTR_EVENT_DESTINATION 1150088
#define QARNFGEN_ATTR_EVENT_SOURCE_CHANNEL 1150089
#define QARNFGEN_ATTR_EVENT_SLOPE 1150090
#define QARNFGEN_ATTR_MARKER_ENABLED 1150091

/* IviFgen class attributes. */
#define QARNFGEN_ATTR_OUTPUT_MODE 1250001
#define QARNFGEN_ATTR_REF_CLOCK_SOURCE 1250002
#define QARNFGEN_ATTR_OUTPUT_ENABLED 1250003
#define QARNFGEN_ATTR_OUTPUT_IMPEDANCE 1250004
#define QARNFGEN_ATTR_OPERATION_MODE 1250005
/* Class ids come in blocks a hundred apart: output 1250001 to 1250005, standard function from
   1250101, arbitrary from 1250201, trigger from 1250302, AM from 1250401 and FM from 1250501. */
#define QARNFGEN_ATTR_FUNC_WAVEFORM 1250101
#define QARNFGEN_ATTR_FUNC_AMPLITUDE 1250102
#define QARNFGEN_ATTR_FUNC_DC_OFFSET 1250103
#define QARNFGEN_ATTR_FUNC_FREQUENCY 1250104
#define QARNFGEN_ATTR_FUNC_START_PHASE 1250105
#define QARNFGEN_ATTR_FUNC_DUTY_CYCLE_HIGH 1250106
#define QARNFGEN_ATTR_ARB_WAVEFORM_HANDLE 1250201
#define QARNFGEN_ATTR_ARB_GAIN 1250202
#define QARNFGEN_ATTR_ARB_OFFSET 1250203
#define QARNFGEN_ATTR_ARB_SAMPLE_RATE 1250204
#define QARNFGEN_ATTR_MAX_NUM_WAVEFORMS 1250205
#define QARNFGEN_ATTR_WAVEFORM_QUANTUM 1250206
#define QARNFGEN_ATTR_MIN_WAVEFORM_SIZE 1250207
#define QARNFGEN_ATTR_MAX_WAVEFORM_SIZE 1250208
#define QARNFGEN_ATTR_ARB_FREQUENCY 1250209
#define QARNFGEN_ATTR_ARB_SEQUENCE_HANDLE 1250211
#define QARNFGEN_ATTR_MAX_NUM_SEQUENCES 1250212
#define QARNFGEN_ATTR_MIN_SEQUENCE_LENGTH 1250213
#define QARNFGEN_ATTR_MAX_SEQUENCE_LENGTH 1250214
#define QARNFGEN_ATTR_MAX_LOOP_COUNT 1250215
#define QARNFGEN_ATTR_TRIGGER_SOURCE 1250302
#define QARNFGEN_ATTR_INTERNAL_TRIGGER_RATE 1250310
#define QARNFGEN_ATTR_BURST_COUNT 1250350
#define QARNFGEN_ATTR_AM_ENABLED 1250401
#define QARNFGEN_ATTR_AM_SOURCE 1250402
#define QARNFGEN_ATTR_AM_INTERNAL_DEPTH 1250403
#define QARNFGEN_ATTR_AM_INTERNAL_WAVEFORM 1250404
#define QARNFGEN_ATTR_AM_INTERNAL_FREQUENCY 1250405
#define QARNFGEN_ATTR_FM_ENABLED 1250501
#define QARNFGEN_ATTR_FM_SOURCE 1250502
#define QARNFGEN_ATTR_FM_INTERNAL_DEVIATION 1250503
#define QARNFGEN_ATTR_FM_INTERNAL_WAVEFORM 1250504
#define QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY 1250505

/* Errors. ErrorMessage holds at least 256 bytes. */
QARNFGEN_API ViStatus QarnFgen_error_message(ViSession vi, ViStatus ErrorCode, ViChar ErrorMessage[]);
/* After a failed open, pass vi 0 to read that failure, since it is recorded there for the calling
   thread. Description follows the text-buffer rule. For a 12-character ASCII message, BufferSize 8
   receives 7 characters plus the NUL and the call returns 13. A second call with 13 gets the whole
   text, and the record is the same because reading does not clear it. */
QARNFGEN_API ViStatus QarnFgen_GetError(ViSession vi, ViStatus* ErrorCode, ViInt32 BufferSize, ViChar Description[]);
QARNFGEN_API ViStatus QarnFgen_ClearError(ViSession vi);

/* Sessions. */
QARNFGEN_API ViStatus QarnFgen_init(ViConstString ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViSession* vi);
/* Takes the same arguments as QarnFgen_init plus OptionString, placed just before the output vi. */
QARNFGEN_API ViStatus QarnFgen_InitWithOptions(ViConstString ResourceName, ViBoolean IdQuery, ViBoolean Reset,
                                               ViConstString OptionString, ViSession* vi);
QARNFGEN_API ViStatus QarnFgen_close(ViSession vi);
/* Lock and unlock have the same shape, a session and a ViBoolean pointer, so one flag variable can
   be passed to both. */
QARNFGEN_API ViStatus QarnFgen_LockSession(ViSession vi, ViBoolean* CallerHasLock);
QARNFGEN_API ViStatus QarnFgen_UnlockSession(ViSession vi, ViBoolean* CallerHasLock);

/* Attributes. */
QARNFGEN_API ViStatus QarnFgen_GetAttributeViInt32(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                   ViInt32* AttributeValue);
/* There is one Get and one Set function for each of five value types: ViInt32, ViReal64,
   ViBoolean, ViSession and ViString. The caller picks the pair whose type is the attribute's. */
QARNFGEN_API ViStatus QarnFgen_GetAttributeViReal64(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                    ViReal64* AttributeValue);
QARNFGEN_API ViStatus QarnFgen_GetAttributeViBoolean(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                     ViBoolean* AttributeValue);
QARNFGEN_API ViStatus QarnFgen_GetAttributeViSession(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                     ViSession* AttributeValue);
/* This is the only getter here with a BufferSize, and it follows the text-buffer rule. Call it
   with NULL and 0 to learn the size needed, allocate that many bytes, then call again. */
QARNFGEN_API ViStatus QarnFgen_GetAttributeViString(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                    ViInt32 BufferSize, ViChar AttributeValue[]);
QARNFGEN_API ViStatus QarnFgen_SetAttributeViInt32(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                   ViInt32 AttributeValue);
QARNFGEN_API ViStatus QarnFgen_SetAttributeViReal64(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                    ViReal64 AttributeValue);
QARNFGEN_API ViStatus QarnFgen_SetAttributeViBoolean(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                     ViBoolean AttributeValue);
QARNFGEN_API ViStatus QarnFgen_SetAttributeViSession(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                     ViSession AttributeValue);
/* No length is passed, so AttributeValue must be NUL-terminated. */
QARNFGEN_API ViStatus QarnFgen_SetAttributeViString(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                                    ViConstString AttributeValue);

/* Inherent utility functions. TestMessage, ErrorMessage, DriverRev and
 * InstrRev hold at least 256 bytes. */
QARNFGEN_API ViStatus QarnFgen_reset(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_ResetWithDefaults(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_Disable(ViSession vi);
/* TestResult is a ViInt16 output written alongside the fixed TestMessage array. */
QARNFGEN_API ViStatus QarnFgen_self_test(ViSession vi, ViInt16* TestResult, ViChar TestMessage[]);
/* ErrorCode here is a ViInt32 pointer, while QarnFgen_GetError takes a ViStatus pointer for its
   ErrorCode. */
QARNFGEN_API ViStatus QarnFgen_error_query(ViSession vi, ViInt32* ErrorCode, ViChar ErrorMessage[]);
/* Two fixed arrays are written, and neither has a size argument, so both must meet the 256-byte
   minimum. */
QARNFGEN_API ViStatus QarnFgen_revision_query(ViSession vi, ViChar DriverRev[], ViChar InstrRev[]);
QARNFGEN_API ViStatus QarnFgen_InvalidateAllAttributes(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_ClearInterchangeWarnings(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_ResetInterchangeCheck(ViSession vi);
/* Val follows the text-buffer rule, so BufferSize 0 writes nothing and reports the size needed.
   The same holds for the interchange-warning call below. */
QARNFGEN_API ViStatus QarnFgen_GetNextCoercionRecord(ViSession vi, ViInt32 BufferSize, ViChar Val[]);
QARNFGEN_API ViStatus QarnFgen_GetNextInterchangeWarning(ViSession vi, ViInt32 BufferSize, ViChar Val[]);

/* IviFgen class functions. */
QARNFGEN_API ViStatus QarnFgen_InitiateGeneration(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_AbortGeneration(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_ConfigureOutputEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureOutputImpedance(ViSession vi, ViConstString ChannelName, ViReal64 Val);
/* Takes no ChannelName, unlike its neighbours. The same is true of ConfigureRefClockSource,
   ConfigureInternalTriggerRate and ConfigureSampleRate. */
QARNFGEN_API ViStatus QarnFgen_ConfigureOutputMode(ViSession vi, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureOperationMode(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureRefClockSource(ViSession vi, ViInt32 Val);
/* Val follows the text-buffer rule. For a 10-character name, BufferSize 11 is the least that holds
   it whole. */
QARNFGEN_API ViStatus QarnFgen_GetChannelName(ViSession vi, ViInt32 Index, ViInt32 BufferSize, ViChar Val[]);
/* The four ViReal64 arguments come in the order Amplitude, DCOffset, Frequency, StartPhase.
   Swapping two of them still compiles. ConfigureStandardWaveformEx has the identical parameter
   list. */
QARNFGEN_API ViStatus QarnFgen_ConfigureStandardWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Waveform,
                                                         ViReal64 Amplitude, ViReal64 DCOffset, ViReal64 Frequency,
                                                         ViReal64 StartPhase);
QARNFGEN_API ViStatus QarnFgen_ConfigureTriggerSource(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureBurstCount(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureInternalTriggerRate(ViSession vi, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_SendSoftwareTrigger(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_ConfigureSampleRate(ViSession vi, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_ClearArbMemory(ViSession vi);
/* Outputs come in the order count, quantum, minimum size, maximum size, with the minimum before
   the maximum. */
QARNFGEN_API ViStatus QarnFgen_QueryArbWfmCapabilities(ViSession vi, ViInt32* MaxNumWfms, ViInt32* WfmQuantum,
                                                       ViInt32* MinWfmSize, ViInt32* MaxWfmSize);
/* Outputs come in the order count, minimum length, maximum length, loop count. This differs from
   the waveform query, which has a quantum in second place. */
QARNFGEN_API ViStatus QarnFgen_QueryArbSeqCapabilities(ViSession vi, ViInt32* MaxNumSeqs, ViInt32* MinSeqLength,
                                                       ViInt32* MaxSeqLength, ViInt32* MaxLoopCount);
/* Data holds DataSize elements, and Handle receives a value for ConfigureArbWaveform and
   ClearArbWaveform to take. */
QARNFGEN_API ViStatus QarnFgen_CreateArbWaveform(ViSession vi, ViInt32 DataSize, ViReal64 Data[], ViInt32* Handle);
QARNFGEN_API ViStatus QarnFgen_ConfigureArbWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Handle,
                                                    ViReal64 Gain, ViReal64 Offset);
QARNFGEN_API ViStatus QarnFgen_ClearArbWaveform(ViSession vi, ViInt32 Handle);
QARNFGEN_API ViStatus QarnFgen_ConfigureArbFrequency(ViSession vi, ViConstString ChannelName, ViReal64 Val);
/* A single Length covers both WfmHandle and LoopCount, so each array must hold Length elements.
   CreateSequence instead takes a separate size for each. */
QARNFGEN_API ViStatus QarnFgen_CreateArbSequence(ViSession vi, ViInt32 Length, ViInt32 WfmHandle[], ViInt32 LoopCount[],
                                                 ViInt32* Handle);
QARNFGEN_API ViStatus QarnFgen_ConfigureArbSequence(ViSession vi, ViConstString ChannelName, ViInt32 Handle,
                                                    ViReal64 Gain, ViReal64 Offset);
QARNFGEN_API ViStatus QarnFgen_ClearArbSequence(ViSession vi, ViInt32 Handle);
QARNFGEN_API ViStatus QarnFgen_ConfigureAMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureAMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val);
/* Takes no ChannelName. Depth, Waveform and Frequency are given together in one call, and
   ConfigureFMInternal follows the same pattern. */
QARNFGEN_API ViStatus QarnFgen_ConfigureAMInternal(ViSession vi, ViReal64 Depth, ViInt32 Waveform, ViReal64 Frequency);
QARNFGEN_API ViStatus QarnFgen_ConfigureFMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureFMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureFMInternal(ViSession vi, ViReal64 Deviation, ViInt32 Waveform,
                                                   ViReal64 Frequency);

/* Output, standard waveform, trigger and marker functions of the driver.
 * Reserved is never read. */
QARNFGEN_API ViStatus QarnFgen_AbortGenerationEx(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_InitiateGenerationEx(ViSession vi);
/* From here the Get and Set functions come in pairs. The getter takes a pointer to the value type
   and the setter takes the value itself. */
QARNFGEN_API ViStatus QarnFgen_GetOutputEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_GetOutputImpedance(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputImpedance(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetOutputOperationMode(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputOperationMode(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetOutputName(ViSession vi, ViInt32 Index, ViInt32 BufferSize, ViChar Val[]);
QARNFGEN_API ViStatus QarnFgen_GetOutputFilterEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputFilterEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_GetChannelOutputMode(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetChannelOutputMode(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetOutputDriveMode(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputDriveMode(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetOutputRange(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputRange(ViSession vi, ViConstString ChannelName, ViReal64 Val);
/* Reserved sits between vi and ChannelName, so the channel is the third argument here, not the
   second as elsewhere. */
QARNFGEN_API ViStatus QarnFgen_GetOutputSenseEnabled(ViSession vi, ViInt32 Reserved, ViConstString ChannelName,
                                                     ViBoolean* Val);
QARNFGEN_API ViStatus QarnFgen_SetOutputSenseEnabled(ViSession vi, ViInt32 Reserved, ViConstString ChannelName,
                                                     ViBoolean Val);
/* Read-only: no Set counterpart is declared for this or for GetActualRange. */
QARNFGEN_API ViStatus QarnFgen_GetOutputValue(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_GetActualRange(ViSession vi, ViConstString ChannelName, ViReal64* Val);
/* Same parameter order as ConfigureStandardWaveform: Waveform, then Amplitude, DCOffset, Frequency
   and StartPhase. */
QARNFGEN_API ViStatus QarnFgen_ConfigureStandardWaveformEx(ViSession vi, ViConstString ChannelName, ViInt32 Waveform,
                                                           ViReal64 Amplitude, ViReal64 DCOffset, ViReal64 Frequency,
                                                           ViReal64 StartPhase);
QARNFGEN_API ViStatus QarnFgen_GetStandardWaveform(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetStandardWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetStandardWaveformAmplitude(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetStandardWaveformAmplitude(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetStandardWaveformDCOffset(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetStandardWaveformDCOffset(ViSession vi, ViConstString ChannelName, ViReal64 Val);
/* Duty cycle is not among ConfigureStandardWaveformEx's parameters and is reached only through
   this pair. */
QARNFGEN_API ViStatus QarnFgen_GetStandardWaveformDutyCycleHigh(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetStandardWaveformDutyCycleHigh(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetStandardWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetStandardWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetStandardWaveformStartPhase(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetStandardWaveformStartPhase(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_SendSoftwareTriggerEx(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_GetTriggerBurstCount(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetTriggerBurstCount(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetTriggerSource(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetTriggerSource(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetTriggerSlope(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetTriggerSlope(ViSession vi, ViConstString ChannelName, ViInt32 Val);
/* Marker position is addressed by a Handle rather than a ChannelName. */
QARNFGEN_API ViStatus QarnFgen_GetMarkerPosition(ViSession vi, ViInt32 Handle, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetMarkerPosition(ViSession vi, ViInt32 Handle, ViInt32 Val);

/* Arbitrary waveform and sequence functions of the driver. Reserved is never
 * read. */
QARNFGEN_API ViStatus QarnFgen_ClearArbitraryMemory(ViSession vi);
QARNFGEN_API ViStatus QarnFgen_GetArbitraryGain(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetArbitraryGain(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetArbitraryOffset(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetArbitraryOffset(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetChannelSampleRate(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetChannelSampleRate(ViSession vi, ViConstString ChannelName, ViReal64 Val);
/* The new handle is returned through Val, not through a parameter named Handle as in
   CreateArbWaveform. */
QARNFGEN_API ViStatus QarnFgen_CreateWaveform(ViSession vi, ViInt32 DataSize, ViReal64 Data[], ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureWaveform(ViSession vi, ViConstString ChannelName, ViInt32 Handle, ViReal64 Gain,
                                                 ViReal64 Offset);
QARNFGEN_API ViStatus QarnFgen_ClearWaveform(ViSession vi, ViInt32 Handle);
/* DataActualSize receives the count available, which may exceed DataSize. With 1000 points and
   DataSize 256 it reports 1000, telling the caller to retry with room for 1000. */
QARNFGEN_API ViStatus QarnFgen_RetrieveWaveform(ViSession vi, ViInt32 Handle, ViInt32 DataSize, ViReal64 Data[],
                                                ViInt32* DataActualSize);
/* Handles follows the array rule: HandlesSize is the capacity and HandlesActualSize receives the
   count available. GetListOfAvailableWaveforms2 has the same shape. */
QARNFGEN_API ViStatus QarnFgen_GetWaveformList(ViSession vi, ViInt32 HandlesSize, ViInt32 Handles[],
                                               ViInt32* HandlesActualSize);
QARNFGEN_API ViStatus QarnFgen_GetWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64* Val);
QARNFGEN_API ViStatus QarnFgen_SetWaveformFrequency(ViSession vi, ViConstString ChannelName, ViReal64 Val);
QARNFGEN_API ViStatus QarnFgen_GetWaveformHandle(ViSession vi, ViConstString ChannelName, ViInt32* Val);
/* WfmHandleSize and LoopCountSize are passed separately, each counting its own array. */
QARNFGEN_API ViStatus QarnFgen_CreateSequence(ViSession vi, ViInt32 WfmHandleSize, ViInt32 WfmHandle[],
                                              ViInt32 LoopCountSize, ViInt32 LoopCount[], ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_ConfigureSequence(ViSession vi, ViConstString ChannelName, ViInt32 Handle, ViReal64 Gain,
                                                 ViReal64 Offset);
QARNFGEN_API ViStatus QarnFgen_ClearSequence(ViSession vi, ViInt32 Handle);
/* Each of the two output arrays has its own capacity and actual count. The caller checks both
   actual counts against their capacities, since either array may be too small on its own. */
QARNFGEN_API ViStatus QarnFgen_RetrieveSequence(ViSession vi, ViInt32 SequenceHandle, ViInt32 WaveformHandlesSize,
                                                ViInt32 WaveformHandles[], ViInt32* WaveformHandlesActualSize,
                                                ViInt32 LoopCountSize, ViInt32 LoopCount[],
                                                ViInt32* LoopCountActualSize);
QARNFGEN_API ViStatus QarnFgen_GetListOfAvailableWaveforms2(ViSession vi, ViInt32 HandlesSize, ViInt32 Handles[],
                                                            ViInt32* HandlesActualSize);
/* As in the sense-enabled pair, Reserved precedes ChannelName. */
QARNFGEN_API ViStatus QarnFgen_GetAsyncAdvance(ViSession vi, ViInt32 Reserved, ViConstString ChannelName,
                                               ViBoolean* Val);
QARNFGEN_API ViStatus QarnFgen_SetAsyncAdvance(ViSession vi, ViInt32 Reserved, ViConstString ChannelName,
                                               ViBoolean Val);

/* AM, FM, calibration, configuration and platform functions of the driver. */
QARNFGEN_API ViStatus QarnFgen_AMConfigureInternal(ViSession vi, ViReal64 Depth, ViInt32 Waveform, ViReal64 Frequency);
QARNFGEN_API ViStatus QarnFgen_GetAMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val);
QARNFGEN_API ViStatus QarnFgen_SetAMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_GetAMSource(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetAMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val);
/* Same parameters, in the same order, as ConfigureFMInternal. */
QARNFGEN_API ViStatus QarnFgen_FMConfigureInternal(ViSession vi, ViReal64 Deviation, ViInt32 Waveform,
                                                   ViReal64 Frequency);
QARNFGEN_API ViStatus QarnFgen_GetFMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean* Val);
QARNFGEN_API ViStatus QarnFgen_SetFMEnabled(ViSession vi, ViConstString ChannelName, ViBoolean Val);
QARNFGEN_API ViStatus QarnFgen_GetFMSource(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetFMSource(ViSession vi, ViConstString ChannelName, ViInt32 Val);
/* Password is a ViInt32, not a string. CalibrationGetFile and CalibrationSetFile also take it. */
QARNFGEN_API ViStatus QarnFgen_CalibrationSave(ViSession vi, ViInt32 CalibrationSet, ViInt32 Password);
QARNFGEN_API ViStatus QarnFgen_CalibrationLoad(ViSession vi, ViInt32 CalibrationSet);
/* Read and Write take ChannelName, Type, Range and FilterEnabled in the same order. They differ
   only in the last argument: an output pointer for Read, a value for Write. */
QARNFGEN_API ViStatus QarnFgen_CalibrationRead(ViSession vi, ViConstString ChannelName, ViInt32 Type, ViReal64 Range,
                                               ViBoolean FilterEnabled, ViReal64* Value);
QARNFGEN_API ViStatus QarnFgen_CalibrationWrite(ViSession vi, ViConstString ChannelName, ViInt32 Type, ViReal64 Range,
                                                ViBoolean FilterEnabled, ViReal64 Value);
/* Dac and MeasuredVoltage each come with their own element count. Coefficient follows the array
   rule, with CoefficientSize as capacity and CoefficientActualSize receiving the count available. */
QARNFGEN_API ViStatus QarnFgen_CalibrationLinearFit(ViSession vi, ViInt32 DacSize, ViReal64 Dac[],
                                                    ViInt32 MeasuredVoltageSize, ViReal64 MeasuredVoltage[],
                                                    ViInt32 Terms, ViInt32 CoefficientSize, ViReal64 Coefficient[],
                                                    ViInt32* CoefficientActualSize);
/* Raw integer counterparts of the DAC settings, as a Get and Set pair taking ChannelName. */
QARNFGEN_API ViStatus QarnFgen_GetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32 Val);
QARNFGEN_API ViStatus QarnFgen_GetOffsetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetOffsetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32 Val);
/* Val follows the text-buffer rule. Call with NULL and 0 first to size the buffer for the whole
   file text. */
QARNFGEN_API ViStatus QarnFgen_CalibrationGetFile(ViSession vi, ViInt32 CalibrationSet, ViInt32 Password,
                                                  ViInt32 BufferSize, ViChar Val[]);
/* Val has no length argument, so the file text must be NUL-terminated. */
QARNFGEN_API ViStatus QarnFgen_CalibrationSetFile(ViSession vi, ViInt32 CalibrationSet, ViInt32 Password,
                                                  ViConstString Val);
QARNFGEN_API ViStatus QarnFgen_GetRouteToInternalDmm(ViSession vi, ViConstString ChannelName, ViInt32* Val);
QARNFGEN_API ViStatus QarnFgen_SetRouteToInternalDmm(ViSession vi, ViConstString ChannelName, ViInt32 Val);
/* Configurations are named by a NUL-terminated string. Save, Load and Delete each take one name,
   and DeleteAllConfigurations takes only the session. */
QARNFGEN_API ViStatus QarnFgen_SaveConfiguration(ViSession vi, ViConstString ConfigurationName);
QARNFGEN_API ViStatus QarnFgen_LoadConfiguration(ViSession vi, ViConstString ConfigurationName);
QARNFGEN_API ViStatus QarnFgen_DeleteConfiguration(ViSession vi, ViConstString ConfigurationName);
QARNFGEN_API ViStatus QarnFgen_DeleteAllConfigurations(ViSession vi);
/* RetVal receives the answer. The returned status says only whether the query itself succeeded,
   not whether the configuration exists. */
QARNFGEN_API ViStatus QarnFgen_ConfigurationExists(ViSession vi, ViConstString ConfigurationNames, ViBoolean* RetVal);
/* FileName and AccessMode are both strings. CloseLogFile below takes only the session. */
QARNFGEN_API ViStatus QarnFgen_OpenLogFile(ViSession vi, ViConstString FileName, ViConstString AccessMode);
QARNFGEN_API ViStatus QarnFgen_CloseLogFile(ViSession vi);

#ifdef __cplusplus
}
#endif

#endif /* QARNFGEN_H */
