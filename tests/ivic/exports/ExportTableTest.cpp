// Every export of the driver's functions against a stand-in driver object:
// each reaches the member its table names with its arguments in order,
// refuses a NULL checked output by name before anything else, keeps the
// caller's outputs on a failure and writes them on a warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "QarnFgen.h"
#include "compat/core/LiveCountCheck.h"
#include "ivic/QarnFgenExportMembers.h"
#include "ivic/support/FakeSession.h"
#include "ivic/support/ShimmedSession.h"

namespace {

using qarn::test::FakeSession;
using qarn::test::ShimmedDriver;

// The status every row must return when its first checked output is VI_NULL, whether or not the
// handle owns a session.
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);

// What the caller's outputs hold before a call; any write shows.
struct Values {
  // Fills all but the last byte of each text buffer, so both stay NUL-terminated at index 255. Any
  // string an export writes, even an empty one that only sets byte 0, then makes the value differ
  // from a fresh Values.
  Values() {
    std::memset(text, 'z', sizeof text - 1);
    std::memset(text2, 'y', sizeof text2 - 1);
  }
  // The defaulted comparison checks every member, arrays element by element, so one written
  // element or byte anywhere makes two Values unequal.
  bool operator==(const Values&) const = default;

  // Both VI_TRUE and VI_FALSE differ from 77, so either boolean write shows as a change.
  ViBoolean boolean = 77;
  ViInt16 shortInt = -77;
  ViInt32 integer = -77;
  // Four separate ints for the capability queries, each of which takes four output pointers.
  ViInt32 ints[4] = {-77, -77, -77, -77};
  // Receive the actual sizes of array outputs; actual2 serves the second array of
  // RetrieveSequence.
  ViInt32 actual = -77;
  ViInt32 actual2 = -77;
  ViReal64 real = -77.0;
  // Eight elements each, matching Outputs::count, so an export told count 8 may write up to this
  // end.
  ViInt32 array[8] = {-77, -77, -77, -77, -77, -77, -77, -77};
  ViInt32 array2[8] = {-77, -77, -77, -77, -77, -77, -77, -77};
  ViReal64 reals[8] = {-77, -77, -77, -77, -77, -77, -77, -77};
  // Zeroed here, then filled by the constructor up to the last byte.
  char text[256] = {};
  char text2[256] = {};
};

// The pointers a row's call passes: into Values, or all NULL.
struct Outputs {
  // Leaves every pointer null while size and count keep their defaults, so CheckedOutputs passes
  // VI_NULL outputs with nonzero sizes.
  Outputs() = default;
  // Points each field at the matching storage in v, so whatever a call writes lands in v and shows
  // in comparisons; ints gets one pointer per element.
  explicit Outputs(Values& v)
      : boolean(&v.boolean),
        shortInt(&v.shortInt),
        integer(&v.integer),
        ints{&v.ints[0], &v.ints[1], &v.ints[2], &v.ints[3]},
        actual(&v.actual),
        actual2(&v.actual2),
        real(&v.real),
        array(v.array),
        array2(v.array2),
        reals(v.reals),
        text(v.text),
        text2(v.text2) {}

  ViBoolean* boolean = nullptr;
  ViInt16* shortInt = nullptr;
  ViInt32* integer = nullptr;
  // One pointer per capability output; in a default Outputs all four are null.
  ViInt32* ints[4] = {};
  ViInt32* actual = nullptr;
  ViInt32* actual2 = nullptr;
  ViReal64* real = nullptr;
  ViInt32* array = nullptr;
  ViInt32* array2 = nullptr;
  ViReal64* reals = nullptr;
  char* text = nullptr;
  char* text2 = nullptr;
  // Matches the 256-byte text buffers of Values and is passed as the buffer size to text exports.
  ViInt32 size = 256;
  // Matches the eight elements of array, array2 and reals and is passed as the capacity to array
  // exports.
  ViInt32 count = 8;
};

// Input arrays for the create and fit rows. The shimmed driver echoes them in member strings as
// [0.5,1.5,2.5] and [10,11,12], so element order is checked too.
ViReal64 kSamples[] = {0.5, 1.5, 2.5};
ViInt32 kHandles[] = {10, 11, 12};

// One export under test. name is both the test's name and the function looked up in
// kExportMembers; call runs the export with fixed inputs and the pointers from Outputs.
struct Row {
  const char* name;
  // Takes Outputs by reference so CheckedOutputs can hand it a default, all-null Outputs instead
  // of one built from Values.
  ViStatus (*call)(ViSession, Outputs&);
  const char* member;     // the first call the member sees, arguments as the stand-in writes them
  const char* nullCheck;  // the first checked output, empty when none

  // Cuts the member text at its first '(': "IIviFgenOutput_put_Enabled(CH2,-1)" gives
  // "IIviFgenOutput_put_Enabled". That name keys driver_->results, appears in the expected error
  // text and is compared with the description's member. A text without '(' would be kept whole,
  // since find returns npos and substr then takes everything.
  std::string Operation() const {
    const std::string text = member;
    return text.substr(0, text.find('('));
  }
  // '*' is how the shimmed driver writes an output pointer argument, and array-output rows show
  // "<null>" in that argument's place. A row with either mark must change Values on success and on
  // a warning; any other row must leave it as made.
  bool WritesOutputs() const {
    const std::string text = member;
    return text.find('*') != std::string::npos || text.find("<null>") != std::string::npos;
  }
};

// Lets gtest print a Row parameter by its name instead of as raw bytes in test output.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The lambdas pass fixed inputs so member strings stay predictable: "CH2" for channels, 1000 for
// integers, 2.25 for reals and "text" for strings. Booleans are passed as 5 and the member sees -1
// (VARIANT_TRUE), so the conversion of a nonzero ViBoolean is checked. The 77 passed first to the
// SenseEnabled and AsyncAdvance exports never appears in their member strings. Rows whose only
// outputs are text buffers, such as revision_query, name no checked output.
const Row kRows[] = {
    {"reset", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_reset(vi); }, "IIviDriverUtility_Reset()",
     ""},
    {"ResetWithDefaults", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ResetWithDefaults(vi); },
     "IIviDriverUtility_ResetWithDefaults()", ""},
    {"Disable", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_Disable(vi); },
     "IIviDriverUtility_Disable()", ""},
    {"self_test", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_self_test(vi, o.shortInt, o.text); },
     "IIviDriverUtility_SelfTest(*,*)", "TestResult"},
    {"error_query",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_error_query(vi, o.integer, o.text); },
     "IIviDriverUtility_ErrorQuery(*,*)", "ErrorCode"},
    {"revision_query",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_revision_query(vi, o.text, o.text2); },
     "IIviComponentIdentity_get_Revision(*)", ""},
    {"InvalidateAllAttributes",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_InvalidateAllAttributes(vi); },
     "IIviDriverOperation_InvalidateAllAttributes()", ""},
    {"ClearInterchangeWarnings",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearInterchangeWarnings(vi); },
     "IIviDriverOperation_ClearInterchangeWarnings()", ""},
    {"ResetInterchangeCheck",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ResetInterchangeCheck(vi); },
     "IIviDriverOperation_ResetInterchangeCheck()", ""},
    {"GetNextCoercionRecord",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetNextCoercionRecord(vi, o.size, o.text); },
     "IIviDriverOperation_GetNextCoercionRecord(*)", ""},
    {"GetNextInterchangeWarning",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetNextInterchangeWarning(vi, o.size, o.text); },
     "IIviDriverOperation_GetNextInterchangeWarning(*)", ""},
    {"InitiateGeneration", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_InitiateGeneration(vi); },
     "IIviFgen_InitiateGeneration()", ""},
    {"AbortGeneration", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_AbortGeneration(vi); },
     "IIviFgen_AbortGeneration()", ""},
    {"ConfigureOutputEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureOutputEnabled(vi, "CH2", 5); },
     "IIviFgenOutput_put_Enabled(CH2,-1)", ""},
    {"ConfigureOutputImpedance",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureOutputImpedance(vi, "CH2", 2.25); },
     "IIviFgenOutput_put_Impedance(CH2,2.25)", ""},
    {"ConfigureOutputMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureOutputMode(vi, 1000); },
     "IIviFgenOutput_put_OutputMode(1000)", ""},
    {"ConfigureOperationMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureOperationMode(vi, "CH2", 1000); },
     "IIviFgenOutput_put_OperationMode(CH2,1000)", ""},
    {"ConfigureRefClockSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureRefClockSource(vi, 1000); },
     "IIviFgenOutput_put_ReferenceClockSource(1000)", ""},
    {"GetChannelName",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetChannelName(vi, 1000, o.size, o.text); },
     "IIviFgenOutput_get_Name(1000,*)", ""},
    {"ConfigureStandardWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // The four reals follow the waveform value in the member string in the order they are
       // passed.
       return QarnFgen_ConfigureStandardWaveform(vi, "CH2", 1000, 2.25, 2.25, 2.25, 2.25);
     },
     "IIviFgenStandardWaveform_Configure(CH2,1000,2.25,2.25,2.25,2.25)", ""},
    {"ConfigureTriggerSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureTriggerSource(vi, "CH2", 1000); },
     "IIviFgenTrigger_put_Source(CH2,1000)", ""},
    {"ConfigureBurstCount",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureBurstCount(vi, "CH2", 1000); },
     "IIviFgenTrigger_put_BurstCount(CH2,1000)", ""},
    {"ConfigureInternalTriggerRate",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureInternalTriggerRate(vi, 2.25); },
     "IIviFgenTrigger_put_InternalRate(2.25)", ""},
    {"SendSoftwareTrigger", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SendSoftwareTrigger(vi); },
     "IIviFgenTrigger_SendSoftwareTrigger()", ""},
    {"ConfigureSampleRate",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureSampleRate(vi, 2.25); },
     "IIviFgenArbitrary_put_SampleRate(2.25)", ""},
    {"ClearArbMemory", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearArbMemory(vi); },
     "IIviFgenArbitrary_ClearMemory()", ""},
    {"QueryArbWfmCapabilities",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // Four outputs, but the member column records only the first member call,
       // NumberWaveformsMax. MaxNumWfms, the first pointer, is the output named when all are null.
       return QarnFgen_QueryArbWfmCapabilities(vi, o.ints[0], o.ints[1], o.ints[2], o.ints[3]);
     },
     "IIviFgenArbitraryWaveform_get_NumberWaveformsMax(*)", "MaxNumWfms"},
    {"QueryArbSeqCapabilities",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // Follows the waveform capabilities: NumberSequencesMax is the first member seen and
       // MaxNumSeqs the first checked output.
       return QarnFgen_QueryArbSeqCapabilities(vi, o.ints[0], o.ints[1], o.ints[2], o.ints[3]);
     },
     "IIviFgenArbitrarySequence_get_NumberSequencesMax(*)", "MaxNumSeqs"},
    {"CreateArbWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_CreateArbWaveform(vi, 3, kSamples, o.integer); },
     "IIviFgenArbitraryWaveform_Create([0.5,1.5,2.5],*)", "Handle"},
    {"ConfigureArbWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // Passes the channel, a waveform handle and two reals, echoed in that order.
       return QarnFgen_ConfigureArbWaveform(vi, "CH2", 1000, 2.25, 2.25);
     },
     "IIviFgenArbitraryWaveform_Configure(CH2,1000,2.25,2.25)", ""},
    {"ClearArbWaveform", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearArbWaveform(vi, 1000); },
     "IIviFgenArbitraryWaveform_Clear(1000)", ""},
    {"ConfigureArbFrequency",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureArbFrequency(vi, "CH2", 2.25); },
     "IIviFgenArbitraryWaveform_put_Frequency(CH2,2.25)", ""},
    {"CreateArbSequence",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // The same three handles serve as both arrays, so the member string lists them twice; the
       // single count 3 sizes both.
       return QarnFgen_CreateArbSequence(vi, 3, kHandles, kHandles, o.integer);
     },
     "IIviFgenArbitrarySequence_Create([10,11,12],[10,11,12],*)", "Handle"},
    {"ConfigureArbSequence",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // Echoed as channel, handle, then the two reals.
       return QarnFgen_ConfigureArbSequence(vi, "CH2", 1000, 2.25, 2.25);
     },
     "IIviFgenArbitrarySequence_Configure(CH2,1000,2.25,2.25)", ""},
    {"ClearArbSequence", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearArbSequence(vi, 1000); },
     "IIviFgenArbitrarySequence_Clear(1000)", ""},
    {"ConfigureAMEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureAMEnabled(vi, "CH2", 5); },
     "IIviFgenAM_put_Enabled(CH2,-1)", ""},
    {"ConfigureAMSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureAMSource(vi, "CH2", 1000); },
     "IIviFgenAM_put_Source(CH2,1000)", ""},
    {"ConfigureAMInternal",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureAMInternal(vi, 2.25, 1000, 2.25); },
     "IIviFgenAM_ConfigureInternal(2.25,1000,2.25)", ""},
    {"ConfigureFMEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureFMEnabled(vi, "CH2", 5); },
     "IIviFgenFM_put_Enabled(CH2,-1)", ""},
    {"ConfigureFMSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureFMSource(vi, "CH2", 1000); },
     "IIviFgenFM_put_Source(CH2,1000)", ""},
    {"ConfigureFMInternal",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureFMInternal(vi, 2.25, 1000, 2.25); },
     "IIviFgenFM_ConfigureInternal(2.25,1000,2.25)", ""},
    {"AbortGenerationEx", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_AbortGenerationEx(vi); },
     "IQARNFgen_AbortGeneration()", ""},
    {"InitiateGenerationEx",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_InitiateGenerationEx(vi); },
     "IQARNFgen_InitiateGeneration()", ""},
    {"GetOutputEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputEnabled(vi, "CH2", o.boolean); },
     "IQARNFgenOutput_get_Enabled(CH2,*)", "Val"},
    {"SetOutputEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputEnabled(vi, "CH2", 5); },
     "IQARNFgenOutput_put_Enabled(CH2,-1)", ""},
    {"GetOutputImpedance",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputImpedance(vi, "CH2", o.real); },
     "IQARNFgenOutput_get_Impedance(CH2,*)", "Val"},
    {"SetOutputImpedance",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputImpedance(vi, "CH2", 2.25); },
     "IQARNFgenOutput_put_Impedance(CH2,2.25)", ""},
    {"GetOutputOperationMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputOperationMode(vi, "CH2", o.integer); },
     "IQARNFgenOutput_get_OperationMode(CH2,*)", "Val"},
    {"SetOutputOperationMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputOperationMode(vi, "CH2", 1000); },
     "IQARNFgenOutput_put_OperationMode(CH2,1000)", ""},
    {"GetOutputName",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputName(vi, 1000, o.size, o.text); },
     "IQARNFgenOutput_get_Name(1000,*)", ""},
    {"GetOutputFilterEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputFilterEnabled(vi, "CH2", o.boolean); },
     "IQARNFgenOutput_get_FilterEnabled(CH2,*)", "Val"},
    {"SetOutputFilterEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputFilterEnabled(vi, "CH2", 5); },
     "IQARNFgenOutput_put_FilterEnabled(CH2,-1)", ""},
    {"GetChannelOutputMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetChannelOutputMode(vi, "CH2", o.integer); },
     "IQARNFgenOutput_get_ChannelOutputMode(CH2,*)", "Val"},
    {"SetChannelOutputMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetChannelOutputMode(vi, "CH2", 1000); },
     "IQARNFgenOutput_put_ChannelOutputMode(CH2,1000)", ""},
    {"GetOutputDriveMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputDriveMode(vi, "CH2", o.integer); },
     "IQARNFgenOutput_get_DriveMode(CH2,*)", "Val"},
    {"SetOutputDriveMode",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputDriveMode(vi, "CH2", 1000); },
     "IQARNFgenOutput_put_DriveMode(CH2,1000)", ""},
    {"GetOutputRange",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputRange(vi, "CH2", o.real); },
     "IQARNFgenOutput_get_Range(CH2,*)", "Val"},
    {"SetOutputRange",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputRange(vi, "CH2", 2.25); },
     "IQARNFgenOutput_put_Range(CH2,2.25)", ""},
    {"GetOutputSenseEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputSenseEnabled(vi, 77, "CH2", o.boolean); },
     "IQARNFgenOutput_get_SenseEnabled(CH2,*)", "Val"},
    {"SetOutputSenseEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOutputSenseEnabled(vi, 77, "CH2", 5); },
     "IQARNFgenOutput_put_SenseEnabled(CH2,-1)", ""},
    {"GetOutputValue",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOutputValue(vi, "CH2", o.real); },
     "IQARNFgenOutput_get_Value(CH2,*)", "Val"},
    {"GetActualRange",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetActualRange(vi, "CH2", o.real); },
     "IQARNFgenOutput_get_ActualRange(CH2,*)", "Val"},
    {"ConfigureStandardWaveformEx",
     [](ViSession vi, [[maybe_unused]] Outputs& o) {
       // Takes the same arguments as ConfigureStandardWaveform but must reach the
       // IQARNFgenStandardWaveform member instead of the IIviFgen one.
       return QarnFgen_ConfigureStandardWaveformEx(vi, "CH2", 1000, 2.25, 2.25, 2.25, 2.25);
     },
     "IQARNFgenStandardWaveform_Configure(CH2,1000,2.25,2.25,2.25,2.25)", ""},
    {"GetStandardWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetStandardWaveform(vi, "CH2", o.integer); },
     "IQARNFgenStandardWaveform_get_Waveform(CH2,*)", "Val"},
    {"SetStandardWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetStandardWaveform(vi, "CH2", 1000); },
     "IQARNFgenStandardWaveform_put_Waveform(CH2,1000)", ""},
    {"GetStandardWaveformAmplitude",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetStandardWaveformAmplitude(vi, "CH2", o.real); },
     "IQARNFgenStandardWaveform_get_Amplitude(CH2,*)", "Val"},
    {"SetStandardWaveformAmplitude",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetStandardWaveformAmplitude(vi, "CH2", 2.25); },
     "IQARNFgenStandardWaveform_put_Amplitude(CH2,2.25)", ""},
    {"GetStandardWaveformDCOffset",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetStandardWaveformDCOffset(vi, "CH2", o.real); },
     "IQARNFgenStandardWaveform_get_DCOffset(CH2,*)", "Val"},
    {"SetStandardWaveformDCOffset",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetStandardWaveformDCOffset(vi, "CH2", 2.25); },
     "IQARNFgenStandardWaveform_put_DCOffset(CH2,2.25)", ""},
    {"GetStandardWaveformDutyCycleHigh",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_GetStandardWaveformDutyCycleHigh(vi, "CH2", o.real); },
     "IQARNFgenStandardWaveform_get_DutyCycleHigh(CH2,*)", "Val"},
    {"SetStandardWaveformDutyCycleHigh",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_SetStandardWaveformDutyCycleHigh(vi, "CH2", 2.25); },
     "IQARNFgenStandardWaveform_put_DutyCycleHigh(CH2,2.25)", ""},
    {"GetStandardWaveformFrequency",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetStandardWaveformFrequency(vi, "CH2", o.real); },
     "IQARNFgenStandardWaveform_get_Frequency(CH2,*)", "Val"},
    {"SetStandardWaveformFrequency",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetStandardWaveformFrequency(vi, "CH2", 2.25); },
     "IQARNFgenStandardWaveform_put_Frequency(CH2,2.25)", ""},
    {"GetStandardWaveformStartPhase",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_GetStandardWaveformStartPhase(vi, "CH2", o.real); },
     "IQARNFgenStandardWaveform_get_StartPhase(CH2,*)", "Val"},
    {"SetStandardWaveformStartPhase",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetStandardWaveformStartPhase(vi, "CH2", 2.25); },
     "IQARNFgenStandardWaveform_put_StartPhase(CH2,2.25)", ""},
    {"SendSoftwareTriggerEx",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SendSoftwareTriggerEx(vi); },
     "IQARNFgenTrigger_SendSoftwareTrigger()", ""},
    {"GetTriggerBurstCount",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetTriggerBurstCount(vi, "CH2", o.integer); },
     "IQARNFgenTrigger_get_BurstCount(CH2,*)", "Val"},
    {"SetTriggerBurstCount",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetTriggerBurstCount(vi, "CH2", 1000); },
     "IQARNFgenTrigger_put_BurstCount(CH2,1000)", ""},
    {"GetTriggerSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetTriggerSource(vi, "CH2", o.integer); },
     "IQARNFgenTrigger_get_Source(CH2,*)", "Val"},
    {"SetTriggerSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetTriggerSource(vi, "CH2", 1000); },
     "IQARNFgenTrigger_put_Source(CH2,1000)", ""},
    {"GetTriggerSlope",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetTriggerSlope(vi, "CH2", o.integer); },
     "IQARNFgenTrigger_get_Slope(CH2,*)", "Val"},
    {"SetTriggerSlope",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetTriggerSlope(vi, "CH2", 1000); },
     "IQARNFgenTrigger_put_Slope(CH2,1000)", ""},
    {"GetMarkerPosition",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetMarkerPosition(vi, 1000, o.integer); },
     "IQARNFgenMarker_get_Position(1000,*)", "Val"},
    {"SetMarkerPosition",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetMarkerPosition(vi, 1000, 1000); },
     "IQARNFgenMarker_put_Position(1000,1000)", ""},
    {"ClearArbitraryMemory",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearArbitraryMemory(vi); },
     "IQARNFgenArbitrary_ClearMemory()", ""},
    {"GetArbitraryGain",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetArbitraryGain(vi, "CH2", o.real); },
     "IQARNFgenArbitrary_get_Gain(CH2,*)", "Val"},
    {"SetArbitraryGain",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetArbitraryGain(vi, "CH2", 2.25); },
     "IQARNFgenArbitrary_put_Gain(CH2,2.25)", ""},
    {"GetArbitraryOffset",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetArbitraryOffset(vi, "CH2", o.real); },
     "IQARNFgenArbitrary_get_Offset(CH2,*)", "Val"},
    {"SetArbitraryOffset",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetArbitraryOffset(vi, "CH2", 2.25); },
     "IQARNFgenArbitrary_put_Offset(CH2,2.25)", ""},
    {"GetChannelSampleRate",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetChannelSampleRate(vi, "CH2", o.real); },
     "IQARNFgenArbitrary_get_ChannelSampleRate(CH2,*)", "Val"},
    {"SetChannelSampleRate",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetChannelSampleRate(vi, "CH2", 2.25); },
     "IQARNFgenArbitrary_put_ChannelSampleRate(CH2,2.25)", ""},
    {"CreateWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_CreateWaveform(vi, 3, kSamples, o.integer); },
     "IQARNFgenArbitraryWaveform_Create([0.5,1.5,2.5],*)", "Val"},
    {"ConfigureWaveform",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureWaveform(vi, "CH2", 1000, 2.25, 2.25); },
     "IQARNFgenArbitraryWaveform_Configure(CH2,1000,2.25,2.25)", ""},
    {"ClearWaveform", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearWaveform(vi, 1000); },
     "IQARNFgenArbitraryWaveform_Clear(1000)", ""},
    {"RetrieveWaveform",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_RetrieveWaveform(vi, 1000, o.count, o.reals, o.actual); },
     "IQARNFgenArbitraryWaveform_Retrieve(1000,<null>)", "DataActualSize"},
    {"GetWaveformList",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetWaveformList(vi, o.count, o.array, o.actual); },
     "IQARNFgenArbitraryWaveform_GetList(<null>)", "HandlesActualSize"},
    {"GetWaveformFrequency",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetWaveformFrequency(vi, "CH2", o.real); },
     "IQARNFgenArbitraryWaveform_get_Frequency(CH2,*)", "Val"},
    {"SetWaveformFrequency",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetWaveformFrequency(vi, "CH2", 2.25); },
     "IQARNFgenArbitraryWaveform_put_Frequency(CH2,2.25)", ""},
    {"GetWaveformHandle",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetWaveformHandle(vi, "CH2", o.integer); },
     "IQARNFgenArbitraryWaveform_get_Handle(CH2,*)", "Val"},
    {"CreateSequence",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_CreateSequence(vi, 3, kHandles, 3, kHandles, o.integer); },
     "IQARNFgenArbitrarySequence_Create([10,11,12],[10,11,12],*)", "Val"},
    {"ConfigureSequence",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigureSequence(vi, "CH2", 1000, 2.25, 2.25); },
     "IQARNFgenArbitrarySequence_Configure(CH2,1000,2.25,2.25)", ""},
    {"ClearSequence", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ClearSequence(vi, 1000); },
     "IQARNFgenArbitrarySequence_Clear(1000)", ""},
    {"RetrieveSequence",
     [](ViSession vi,
        [[maybe_unused]] Outputs&
            o) { return QarnFgen_RetrieveSequence(vi, 1000, o.count, o.array, o.actual, o.count, o.array2, o.actual2); },
     "IQARNFgenArbitrarySequence_Retrieve(1000,<null>,<null>)", "WaveformHandlesActualSize"},
    {"GetListOfAvailableWaveforms2",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_GetListOfAvailableWaveforms2(vi, o.count, o.array, o.actual); },
     "IQARNFgenArbitrarySequence_GetList(<null>)", "HandlesActualSize"},
    {"GetAsyncAdvance",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetAsyncAdvance(vi, 77, "CH2", o.boolean); },
     "IQARNFgenArbitrarySequence_get_AsyncAdvance(CH2,*)", "Val"},
    {"SetAsyncAdvance",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetAsyncAdvance(vi, 77, "CH2", 5); },
     "IQARNFgenArbitrarySequence_put_AsyncAdvance(CH2,-1)", ""},
    {"AMConfigureInternal",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_AMConfigureInternal(vi, 2.25, 1000, 2.25); },
     "IQARNFgenAM_ConfigureInternal(2.25,1000,2.25)", ""},
    {"GetAMEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetAMEnabled(vi, "CH2", o.boolean); },
     "IQARNFgenAM_get_Enabled(CH2,*)", "Val"},
    {"SetAMEnabled", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetAMEnabled(vi, "CH2", 5); },
     "IQARNFgenAM_put_Enabled(CH2,-1)", ""},
    {"GetAMSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetAMSource(vi, "CH2", o.integer); },
     "IQARNFgenAM_get_Source(CH2,*)", "Val"},
    {"SetAMSource", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetAMSource(vi, "CH2", 1000); },
     "IQARNFgenAM_put_Source(CH2,1000)", ""},
    {"FMConfigureInternal",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_FMConfigureInternal(vi, 2.25, 1000, 2.25); },
     "IQARNFgenFM_ConfigureInternal(2.25,1000,2.25)", ""},
    {"GetFMEnabled",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetFMEnabled(vi, "CH2", o.boolean); },
     "IQARNFgenFM_get_Enabled(CH2,*)", "Val"},
    {"SetFMEnabled", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetFMEnabled(vi, "CH2", 5); },
     "IQARNFgenFM_put_Enabled(CH2,-1)", ""},
    {"GetFMSource",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetFMSource(vi, "CH2", o.integer); },
     "IQARNFgenFM_get_Source(CH2,*)", "Val"},
    {"SetFMSource", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetFMSource(vi, "CH2", 1000); },
     "IQARNFgenFM_put_Source(CH2,1000)", ""},
    {"CalibrationSave",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_CalibrationSave(vi, 1000, 1000); },
     "IQARNFgenCalibration_Save(1000,1000)", ""},
    {"CalibrationLoad", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_CalibrationLoad(vi, 1000); },
     "IQARNFgenCalibration_Load(1000)", ""},
    {"CalibrationRead",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_CalibrationRead(vi, "CH2", 1000, 2.25, 5, o.real); },
     "IQARNFgenCalibration_Read(CH2,1000,2.25,-1,*)", "Value"},
    {"CalibrationWrite",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_CalibrationWrite(vi, "CH2", 1000, 2.25, 5, 2.25); },
     "IQARNFgenCalibration_Write(CH2,1000,2.25,-1,2.25)", ""},
    {"CalibrationLinearFit",
     [](ViSession vi,
        [[maybe_unused]] Outputs&
            o) { return QarnFgen_CalibrationLinearFit(vi, 3, kSamples, 3, kSamples, 1000, o.count, o.reals, o.actual); },
     "IQARNFgenCalibration_LinearFit([0.5,1.5,2.5],[0.5,1.5,2.5],1000,<null>)", "CoefficientActualSize"},
    {"GetDacRaw", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetDacRaw(vi, "CH2", o.integer); },
     "IQARNFgenCalibration_get_DacRaw(CH2,*)", "Val"},
    {"SetDacRaw", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetDacRaw(vi, "CH2", 1000); },
     "IQARNFgenCalibration_put_DacRaw(CH2,1000)", ""},
    {"GetOffsetDacRaw",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetOffsetDacRaw(vi, "CH2", o.integer); },
     "IQARNFgenCalibration_get_OffsetDacRaw(CH2,*)", "Val"},
    {"SetOffsetDacRaw",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetOffsetDacRaw(vi, "CH2", 1000); },
     "IQARNFgenCalibration_put_OffsetDacRaw(CH2,1000)", ""},
    {"CalibrationGetFile",
     [](ViSession vi,
        [[maybe_unused]] Outputs& o) { return QarnFgen_CalibrationGetFile(vi, 1000, 1000, o.size, o.text); },
     "IQARNFgenCalibration_get_File(1000,1000,*)", ""},
    {"CalibrationSetFile",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_CalibrationSetFile(vi, 1000, 1000, "text"); },
     "IQARNFgenCalibration_put_File(1000,1000,text)", ""},
    {"GetRouteToInternalDmm",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_GetRouteToInternalDmm(vi, "CH2", o.integer); },
     "IQARNFgenCalibration_get_RouteToInternalDmm(CH2,*)", "Val"},
    {"SetRouteToInternalDmm",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SetRouteToInternalDmm(vi, "CH2", 1000); },
     "IQARNFgenCalibration_put_RouteToInternalDmm(CH2,1000)", ""},
    {"SaveConfiguration",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_SaveConfiguration(vi, "text"); },
     "IQARNFgenConfiguration_Save(text)", ""},
    {"LoadConfiguration",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_LoadConfiguration(vi, "text"); },
     "IQARNFgenConfiguration_Load(text)", ""},
    {"DeleteConfiguration",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_DeleteConfiguration(vi, "text"); },
     "IQARNFgenConfiguration_Delete(text)", ""},
    {"DeleteAllConfigurations",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_DeleteAllConfigurations(vi); },
     "IQARNFgenConfiguration_DeleteAll()", ""},
    {"ConfigurationExists",
     [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_ConfigurationExists(vi, "text", o.boolean); },
     "IQARNFgenConfiguration_Exists(text,*)", "RetVal"},
    {"OpenLogFile", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_OpenLogFile(vi, "text", "text"); },
     "IQARNFgenPlatform_OpenLogFile(text,text)", ""},
    {"CloseLogFile", [](ViSession vi, [[maybe_unused]] Outputs& o) { return QarnFgen_CloseLogFile(vi); },
     "IQARNFgenPlatform_CloseLogFile()", ""},
};

// Each row's tests get their own LiveCountCheck and ShimmedSession, so the driver's recorded calls
// start empty.
class ExportTable : public ::testing::TestWithParam<Row> {
 protected:
  // Builds Outputs pointing into values and runs the row's export on this test's session;
  // afterwards values holds whatever the export wrote.
  ViStatus Call(Values& values) {
    Outputs outputs(values);
    return GetParam().call(vi_, outputs);
  }
  // The first member call the shimmed session recorded, in the same form as the member column.
  std::string FirstCall() const { return session_.FirstCall(); }

  // Declared first, so it outlives session_ because members are destroyed in reverse order.
  LiveCountCheck counts_;
  qarn::test::ShimmedSession session_;
  // driver_ and vi_ read session_ in their initialisers, so they must stay declared after it:
  // members are initialised in declaration order, and moving them up would read an unconstructed
  // session.
  ShimmedDriver* driver_ = &session_.Driver();
  ViSession vi_ = session_.vi;
};

// With nothing scripted, every export succeeds and its first member call matches the row's text
// exactly.
TEST_P(ExportTable, ReachesItsMemberWithItsArguments) {
  Values values;
  EXPECT_EQ(Call(values), VI_SUCCESS);
  EXPECT_EQ(FirstCall(), GetParam().member);
  // != here is rewritten from the defaulted ==. Values changes exactly when WritesOutputs says the
  // row has outputs.
  EXPECT_EQ(values != Values(), GetParam().WritesOutputs());
}

// Derives only the fixture. The TEST_Ps written for ExportTable are registered under that suite
// and do not run here, so rows with checked outputs get just this one extra test.
class CheckedOutputs : public ExportTable {};

// Outputs none holds only null pointers, so the row's first checked output is refused by name.
TEST_P(CheckedOutputs, ANullOneIsRefusedByNameBeforeTheSessionIsLookedUp) {
  Outputs none;
  EXPECT_EQ(GetParam().call(vi_, none), kNullPointer);
  // The text names the row's nullCheck, for example "Parameter Val is VI_NULL.", and is read back
  // by handle through FakeSession::ErrorOf.
  EXPECT_EQ(FakeSession::ErrorOf(vi_).second, std::string("Parameter ") + GetParam().nullCheck + " is VI_NULL.");
  // 9999 owns no session, yet the null refusal still comes before the invalid-session status.
  // Neither call reaches a member.
  EXPECT_EQ(GetParam().call(9999, none), kNullPointer);
  EXPECT_TRUE(driver_->calls.empty());
}

// Scripts 0x80047020 for the row's own member only, so the export fails on that call and returns
// 0xBFFA0020, keeping the low bits.
TEST_P(ExportTable, AFailureKeepsTheCallersOutputsAndRecordsItsDescription) {
  driver_->results[GetParam().Operation()] = static_cast<HRESULT>(0x80047020u);
  Values values;
  EXPECT_EQ(Call(values), static_cast<ViStatus>(0xBFFA0020u));
  EXPECT_TRUE(values == Values());
  // The expected error text is "QARNFgen: " plus the operation plus " scripted", e.g. "QARNFgen:
  // IQARNFgenAM_put_Source scripted".
  EXPECT_EQ(FakeSession::ErrorOf(vi_).second, "QARNFgen: " + GetParam().Operation() + " scripted");
  // Exactly one member call, so an export that calls several members, such as
  // QueryArbWfmCapabilities, stops after the first one fails.
  EXPECT_EQ(driver_->calls.size(), 1u);
}

// A warning, 0x00047066, maps to 0x3FFA0066 and, unlike a failure, still lets outputs be written.
TEST_P(ExportTable, AWarningWritesTheOutputsAndStaysTheResult) {
  driver_->results[GetParam().Operation()] = static_cast<HRESULT>(0x00047066u);
  Values values;
  // The driver revision's own status never decides revision_query's result.
  const bool revision = std::string(GetParam().name) == "revision_query";
  EXPECT_EQ(Call(values), revision ? VI_SUCCESS : static_cast<ViStatus>(0x3FFA0066u));
  EXPECT_EQ(values != Values(), GetParam().WritesOutputs());
}

// Handle 9999 owns no session: even with valid output pointers the export returns 0xBFFA1190,
// writes nothing and calls no member.
TEST_P(ExportTable, AnUnknownSessionCallsNothing) {
  Values values;
  Outputs outputs(values);
  EXPECT_EQ(GetParam().call(9999, outputs), static_cast<ViStatus>(0xBFFA1190u));
  EXPECT_TRUE(values == Values());
  EXPECT_TRUE(driver_->calls.empty());
}

// Keeps the rows whose nullCheck is non-empty; testing the first character is enough, since an
// empty string starts with its terminator.
std::vector<Row> RowsWithCheckedOutputs() {
  std::vector<Row> rows;
  std::copy_if(std::begin(kRows), std::end(kRows), std::back_inserter(rows),
               [](const Row& row) { return *row.nullCheck != '\0'; });
  return rows;
}

// Uses the row's name as the suffix of each generated test name; gtest needs these to be
// alphanumeric or underscore and unique within a suite.
std::string NameOf(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// Both suites share the Exports prefix but are instantiated separately. The checked-output suite
// takes its rows from RowsWithCheckedOutputs, evaluated when the instantiation is registered.
INSTANTIATE_TEST_SUITE_P(Exports, ExportTable, ::testing::ValuesIn(kRows), NameOf);
INSTANTIATE_TEST_SUITE_P(Exports, CheckedOutputs, ::testing::ValuesIn(RowsWithCheckedOutputs()), NameOf);

// The member column above, written by hand, against the interface
// description: each row's first member is the one the description gives its
// function, and every function made from the description has a row.
TEST(ExportMembers, AreTheOnesTheDescriptionGives) {
  // Maps each row's function name to the operation its member column starts with; emplace keeps
  // the first row should a name repeat.
  std::map<std::string, std::string> written;
  for (const Row& row : kRows) {
    written.emplace(row.name, row.Operation());
  }
  // Each described function must either match a row, whose operation must equal the described
  // member and which is then erased, or be marked hand. Erasing leaves only rows with no described
  // function for the check after the loop.
  for (const auto& described : qarn::ivic::generated::kExportMembers) {
    const std::string function(described.function);
    const auto found = written.find(function);
    if (found != written.end()) {
      EXPECT_EQ(found->second, described.member) << function;
      written.erase(found);
    } else {
      // Only entries marked hand may lack a row here.
      EXPECT_TRUE(described.hand) << function << " is made from the description but has no row here";
    }
  }
  // gtest evaluates the streamed message only when the expectation fails, so begin() is
  // dereferenced only when written is non-empty; just the first leftover row is named.
  EXPECT_TRUE(written.empty()) << written.begin()->first << " is no function of the description";
}

}  // namespace
