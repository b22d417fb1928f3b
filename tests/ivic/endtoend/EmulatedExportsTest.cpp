// The C functions against the driver on an emulated card, and in
// simulation: arrays, names, calibration, configurations, markers and the
// two trigger-source paths, each as a C caller sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QarnFgen.h"
#include "emulator/card/CardState.h"
#include "ivic/QarnFgenExportMembers.h"
#include "ivic/support/RegisteredDriver.h"
#include "support/CardSamples.h"

namespace {

using qarn::test::EmulatedSessionSuite;
using qarn::test::SimulatedSessionSuite;

// Spreads the samples evenly from -1.0 to 1.0, both ends included. For example, 5 samples give -1,
// -0.5, 0, 0.5 and 1.
std::vector<ViReal64> Ramp(int samples) {
  std::vector<ViReal64> data(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    data[static_cast<std::size_t>(i)] = -1.0 + 2.0 * i / (samples - 1);
  }
  return data;
}

// Adds a waveform helper to the session that EmulatedSessionSuite opens on the emulated card.
class EmulatedExports : public EmulatedSessionSuite {
 protected:
  // Uses EXPECT rather than ASSERT, so the calling test keeps running. It returns whatever the
  // call left in handle, which is -1 unless the call wrote a handle.
  ViInt32 CreateWaveform(int samples) {
    std::vector<ViReal64> data = Ramp(samples);
    ViInt32 handle = -1;
    EXPECT_EQ(QarnFgen_CreateWaveform(vi_, samples, data.data(), &handle), VI_SUCCESS) << ErrorText(vi_);
    return handle;
  }
};

// size is the capacity passed to the list call, and nullArray passes nullptr in place of the
// buffer.
struct ListCase {
  const char* name;
  ViInt32 size;
  bool nullArray;
};
// Makes gtest print a case by its name alone.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class WaveformList : public EmulatedExports, public ::testing::WithParamInterface<ListCase> {};

TEST_P(WaveformList, CopiesWhatFitsAndReportsEveryWaveform) {
  std::vector<ViInt32> created;
  for (int i = 0; i < 5; ++i) {
    created.push_back(CreateWaveform(64));
  }
  // The -7 sentinel marks every slot the call must leave untouched.
  ViInt32 handles[8];
  std::fill(std::begin(handles), std::end(handles), -7);
  ViInt32 actual = -1;
  EXPECT_EQ(QarnFgen_GetWaveformList(vi_, GetParam().size, GetParam().nullArray ? nullptr : handles, &actual),
            VI_SUCCESS)
      << ErrorText(vi_);
  // The count reports all five waveforms, whatever the capacity or buffer.
  EXPECT_EQ(actual, 5);
  // The number of slots expected to be filled: Three gives 3, Eight gives 5, Zero gives 0,
  // Negative gives 0 because -2 clamps up to 0, and NullArray gives 0.
  const int copied = GetParam().nullArray ? 0 : std::clamp(GetParam().size, 0, 5);
  for (int i = 0; i < 8; ++i) {
    if (i < copied) {
      // Only membership is checked, so the list may come back in any order.
      EXPECT_NE(std::find(created.begin(), created.end(), handles[i]), created.end()) << i;
    } else {
      EXPECT_EQ(handles[i], -7) << i;
    }
  }
}

// The lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Sizes, WaveformList,
                         ::testing::Values(ListCase{"Three", 3, false}, ListCase{"Eight", 8, false},
                                           ListCase{"Zero", 0, false}, ListCase{"Negative", -2, false},
                                           ListCase{"NullArray", 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedExports, WaveformsAndSequencesComeBackAsTheyWereMade) {
  for (const int samples : {16, 1000}) {
    const std::vector<ViReal64> data = Ramp(samples);
    const ViInt32 handle = CreateWaveform(samples);
    // Four slots beyond the samples, prefilled with -9, show that nothing past the reported count
    // is written.
    std::vector<ViReal64> back(static_cast<std::size_t>(samples) + 4, -9.0);
    ViInt32 actual = -1;
    ASSERT_EQ(QarnFgen_RetrieveWaveform(vi_, handle, samples + 4, back.data(), &actual), VI_SUCCESS) << ErrorText(vi_);
    EXPECT_EQ(actual, samples);
    // The card keeps 16-bit samples.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin(), [](double a, double b) {
      // 1/32768 is one step of a signed 16-bit sample spread over the range -1 to 1.
      return std::abs(a - b) <= 1.0 / 32768;
    })) << samples;
    EXPECT_EQ(back[static_cast<std::size_t>(samples)], -9.0);
  }
  const ViInt32 first = CreateWaveform(32);
  const ViInt32 second = CreateWaveform(48);
  // The first waveform appears twice, so a sequence may repeat a handle.
  ViInt32 wfms[] = {first, second, first};
  ViInt32 loops[] = {1, 5, 2};
  ViInt32 sequence = -1;
  ASSERT_EQ(QarnFgen_CreateSequence(vi_, 3, wfms, 3, loops, &sequence), VI_SUCCESS) << ErrorText(vi_);
  ViInt32 classSequence = -1;
  // The class-style call takes a single count and reads only the first two entries of the same
  // arrays.
  ASSERT_EQ(QarnFgen_CreateArbSequence(vi_, 2, wfms, loops, &classSequence), VI_SUCCESS) << ErrorText(vi_);
  ViInt32 gotWfms[3] = {};
  // There are only two loop slots for a three-entry sequence. loopActual must still report 3, and
  // only the first two loops are compared.
  ViInt32 gotLoops[2] = {};
  ViInt32 wfmActual = -1;
  ViInt32 loopActual = -1;
  EXPECT_EQ(QarnFgen_RetrieveSequence(vi_, sequence, 3, gotWfms, &wfmActual, 2, gotLoops, &loopActual), VI_SUCCESS)
      << ErrorText(vi_);
  EXPECT_EQ(wfmActual, 3);
  EXPECT_EQ(loopActual, 3);
  EXPECT_TRUE(std::equal(std::begin(gotWfms), std::end(gotWfms), wfms));
  EXPECT_TRUE(std::equal(std::begin(gotLoops), std::end(gotLoops), loops));

  // The "available waveforms" list is the sequence list.
  ViInt32 sequences[8] = {};
  ViInt32 sequenceCount = -1;
  ViInt32 listed[8] = {};
  ViInt32 listedCount = -1;
  // Both calls list into separate buffers. The checks use only the first call's results.
  EXPECT_EQ(QarnFgen_GetListOfAvailableWaveforms2(vi_, 8, listed, &listedCount), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(QarnFgen_GetListOfAvailableWaveforms2(vi_, 8, sequences, &sequenceCount), VI_SUCCESS);
  // Exactly two entries means the plain waveforms made above are not listed.
  EXPECT_EQ(listedCount, 2);
  // Searches only the first two entries, where both sequence handles must appear.
  EXPECT_NE(std::find(listed, listed + 2, sequence), listed + 2);
  EXPECT_NE(std::find(listed, listed + 2, classSequence), listed + 2);
}

// Counts around the eight-at-a-time conversions' edges, and a megasample.
class WaveformSamplesThroughC : public EmulatedExports, public ::testing::WithParamInterface<std::size_t> {};

// Checks that the card holds exactly the converted samples and that reading them back gives the
// same bits.
TEST_P(WaveformSamplesThroughC, ReachTheCardAndComeBackToTheByte) {
  const std::size_t count = GetParam();
  std::vector<ViReal64> samples = qarn::test::AwkwardSamples(count);
  // A C array is never null here, not even for no samples.
  samples.reserve(1);
  ViInt32 handle = -1;
  ASSERT_EQ(QarnFgen_CreateWaveform(vi_, static_cast<ViInt32>(count), samples.data(), &handle), VI_SUCCESS)
      << ErrorText(vi_);
  // Reads the emulated card's own stored copy. A missing handle yields {-1} rather than an empty
  // vector, so a lost waveform cannot pass as the empty one in the zero-count case.
  const std::vector<std::int16_t> stored = mainframe_.WithCard(2, [&](qarn::emu::CardState& card) {
    const std::vector<std::int16_t>* item = card.waveforms.Find(handle);
    return item != nullptr ? *item : std::vector<std::int16_t>{-1};
  });
  // CardSamples gives the 16-bit values the card is expected to hold for these doubles.
  EXPECT_TRUE(stored == qarn::test::CardSamples(samples));

  // Two more places than samples: they stay as they were.
  std::vector<ViReal64> back(count + 2, -9.0);
  ViInt32 actual = -1;
  ASSERT_EQ(QarnFgen_RetrieveWaveform(vi_, handle, static_cast<ViInt32>(count + 2), back.data(), &actual), VI_SUCCESS)
      << ErrorText(vi_);
  EXPECT_EQ(actual, static_cast<ViInt32>(count));
  // The expected read-back is those 16-bit values converted back to doubles, and memcmp demands
  // bit-identical results rather than a tolerance.
  const std::vector<double> expected = qarn::test::ReadBackSamples(qarn::test::CardSamples(samples));
  // The count-0 case skips memcmp because expected.data() may be null for an empty vector.
  EXPECT_TRUE(count == 0 || std::memcmp(back.data(), expected.data(), count * sizeof(double)) == 0);
  EXPECT_EQ(back[count], -9.0);
  EXPECT_EQ(back[count + 1], -9.0);
}

// 7, 8 and 9 straddle an eight-sample block, 0 and 1 are the smallest counts, and one million is
// the megasample.
INSTANTIATE_TEST_SUITE_P(Counts, WaveformSamplesThroughC, ::testing::Values(0, 1, 7, 8, 9, 1'000'000));

// The points lie exactly on volts = 0.5 + 0.001 * dac, so the fit must give 0.5 and 0.001.
TEST_F(EmulatedExports, LinearFitCopiesTwoCoefficientsAndReportsAll) {
  double dac[] = {0, 1000, 2000, 3000, 4000, 5000};
  double volts[] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5};
  double coefficients[3] = {-9, -9, -9};
  ViInt32 actual = -1;
  // The call is given room for two coefficients and reports 4 in actual. The third slot keeps -9
  // to prove that only two were written.
  ASSERT_EQ(QarnFgen_CalibrationLinearFit(vi_, 6, dac, 6, volts, 4, 2, coefficients, &actual), VI_SUCCESS)
      << ErrorText(vi_);
  EXPECT_EQ(actual, 4);
  EXPECT_NEAR(coefficients[0], 0.5, 1e-6);
  EXPECT_NEAR(coefficients[1], 0.001, 1e-6);
  EXPECT_EQ(coefficients[2], -9);
}

TEST_F(EmulatedExports, CalibrationAndConfigurationsReachTheCard) {
  ViReal64 value = -1;
  // Write and read use the same channel and key values, so the read must return the 0.25 just
  // written.
  EXPECT_EQ(QarnFgen_CalibrationWrite(vi_, "CH1", 1002, 1.0, VI_TRUE, 0.25), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(QarnFgen_CalibrationRead(vi_, "CH1", 1002, 1.0, VI_TRUE, &value), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(value, 0.25);
  ViInt32 raw = -1;
  EXPECT_EQ(QarnFgen_SetDacRaw(vi_, "CH2", 1234), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(QarnFgen_GetDacRaw(vi_, "CH2", &raw), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(raw, 1234);

  // 9 is neither VI_TRUE nor VI_FALSE, so either result shows the call wrote the flag.
  ViBoolean exists = 9;
  EXPECT_EQ(QarnFgen_SaveConfiguration(vi_, "bench_setup"), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(QarnFgen_ConfigurationExists(vi_, "bench_setup", &exists), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(exists, VI_TRUE);
  EXPECT_EQ(QarnFgen_LoadConfiguration(vi_, "bench_setup"), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(QarnFgen_DeleteConfiguration(vi_, "bench_setup"), VI_SUCCESS) << ErrorText(vi_);
  // After the delete, the same name must be reported absent.
  EXPECT_EQ(QarnFgen_ConfigurationExists(vi_, "bench_setup", &exists), VI_SUCCESS);
  EXPECT_EQ(exists, VI_FALSE);
  // Succeeds even though no saved configuration is left.
  EXPECT_EQ(QarnFgen_DeleteAllConfigurations(vi_), VI_SUCCESS) << ErrorText(vi_);
}

TEST_F(EmulatedExports, MarkerPositionsBelongToTheirWaveforms) {
  const ViInt32 first = CreateWaveform(64);
  const ViInt32 second = CreateWaveform(64);
  EXPECT_EQ(QarnFgen_SetMarkerPosition(vi_, first, 10), VI_SUCCESS) << ErrorText(vi_);
  // Setting the second waveform's marker must not move the first one's.
  EXPECT_EQ(QarnFgen_SetMarkerPosition(vi_, second, 20), VI_SUCCESS) << ErrorText(vi_);
  ViInt32 position = -1;
  EXPECT_EQ(QarnFgen_GetMarkerPosition(vi_, first, &position), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(position, 10);
  EXPECT_EQ(QarnFgen_GetMarkerPosition(vi_, second, &position), VI_SUCCESS);
  EXPECT_EQ(position, 20);
}

// index is the channel index, size is the buffer size passed, and status and text are the expected
// return value and buffer contents.
struct NameCase {
  const char* name;
  ViInt32 index;
  ViInt32 size;
  ViStatus status;
  const char* text;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class ChannelNames : public EmulatedExports, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ChannelNames, FollowTheCopyRuleOnBothPaths) {
  // Both name functions must follow the same copy rule.
  for (auto* function : {&QarnFgen_GetChannelName, &QarnFgen_GetOutputName}) {
    // Seven 'z' characters plus the terminator fill the buffer, so any write shows.
    char text[8] = "zzzzzzz";
    EXPECT_EQ(function(vi_, GetParam().index, GetParam().size, text), GetParam().status) << ErrorText(vi_);
    EXPECT_STREQ(text, GetParam().text);
  }
}

// Size 0 leaves the buffer untouched. Size 3 copies the truncated "CH" with a terminator. Both
// short cases return 4 rather than VI_SUCCESS. Size 4 just fits "CH3", and -1 copies the whole
// name. Index 9 fails and writes nothing.
INSTANTIATE_TEST_SUITE_P(Sizes, ChannelNames,
                         ::testing::Values(NameCase{"SizeZero", 3, 0, 4, "zzzzzzz"},
                                           NameCase{"SizeThree", 3, 3, 4, "CH"},
                                           NameCase{"SizeFour", 3, 4, VI_SUCCESS, "CH3"},
                                           NameCase{"AnySize", 3, -1, VI_SUCCESS, "CH3"},
                                           NameCase{"IndexNine", 9, 8, static_cast<ViStatus>(0xBFFA0020u), "zzzzzzz"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedExports, TheBackplaneTriggerSourceIsTheDriversOnly) {
  // The class-style call refuses the value 1000 with an error, while the driver's own Set accepts
  // it and Get returns it.
  EXPECT_LT(QarnFgen_ConfigureTriggerSource(vi_, "CH1", 1000), 0);
  ViInt32 source = -1;
  EXPECT_EQ(QarnFgen_SetTriggerSource(vi_, "CH1", 1000), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(QarnFgen_GetTriggerSource(vi_, "CH1", &source), VI_SUCCESS);
  EXPECT_EQ(source, 1000);
}

TEST_F(EmulatedExports, ModulationAlwaysFails) {
  // Both modulation calls return the status that the status table words as an unsupported
  // class-compliant feature method.
  EXPECT_EQ(QarnFgen_SetAMEnabled(vi_, "CH1", VI_TRUE), static_cast<ViStatus>(0xBFFA0011u));
  EXPECT_EQ(QarnFgen_FMConfigureInternal(vi_, 1.0, 1, 10.0), static_cast<ViStatus>(0xBFFA0011u));
  ViReal64 depth = -1;
  // Reading a modulation attribute returns a different status from the calls above.
  EXPECT_EQ(QarnFgen_GetAttributeViReal64(vi_, "", QARNFGEN_ATTR_AM_INTERNAL_DEPTH, &depth),
            static_cast<ViStatus>(0xBFFA0012u));
  // The class path checks its domain first.
  EXPECT_EQ(QarnFgen_ConfigureAMSource(vi_, "CH1", 0), static_cast<ViStatus>(0xBFFA0011u));
}

// Runs in simulation, so no card is involved.
class SimulatedExports : public SimulatedSessionSuite {};

TEST_F(SimulatedExports, CalibrationAndConfigurationsAreRefusedAndQueued) {
  ViReal64 value = -1;
  // The read must fail without touching value.
  EXPECT_LT(QarnFgen_CalibrationRead(vi_, "CH1", 0, 1.0, VI_TRUE, &value), 0);
  EXPECT_EQ(value, -1);
  EXPECT_LT(QarnFgen_SaveConfiguration(vi_, "x"), 0);
  ViInt32 code = 0;
  char message[256];
  // One query, made after both refusals, must return code 0xFFFF401B. message is printed only if
  // the check fails.
  EXPECT_EQ(QarnFgen_error_query(vi_, &code, message), VI_SUCCESS) << ErrorText(vi_);
  EXPECT_EQ(static_cast<uint32_t>(code), 0xFFFF401Bu) << message;
}

// Every C function that takes input arrays, given none (count 0 and a real
// pointer): no element is copied, and each answers as for any empty input.
// An empty waveform is the card's to judge (simulation takes it); empty
// sequence lists are refused on the host; the fit is not simulated.
struct EmptyInput {
  // Used as the test's suffix.
  const char* name;
  // Receives one-element arrays, so every pointer is real even when the count is 0.
  ViStatus (*call)(ViSession vi, ViReal64 reals[], ViInt32 ints[]);
  ViStatus expected;
  const char* description;  // part of the session's error text
};
void PrintTo(const EmptyInput& c, std::ostream* out) { *out << c.name; }

// A failure the driver describes in its own words.
constexpr ViStatus kDriverFailure = static_cast<ViStatus>(0xBFFA4002u);

// The lambdas capture nothing, so each converts to the plain function pointer that call holds.
const EmptyInput kEmptyInputs[] = {
    {"CreateArbWaveform",
     [](ViSession vi, ViReal64 reals[], ViInt32[]) {
       ViInt32 handle = -1;
       return QarnFgen_CreateArbWaveform(vi, 0, reals, &handle);
     },
     VI_SUCCESS, ""},
    {"CreateWaveform",
     [](ViSession vi, ViReal64 reals[], ViInt32[]) {
       ViInt32 handle = -1;
       return QarnFgen_CreateWaveform(vi, 0, reals, &handle);
     },
     VI_SUCCESS, ""},
    {"CreateSequence",
     [](ViSession vi, ViReal64[], ViInt32 ints[]) {
       ViInt32 handle = -1;
       // The same int array serves as both the waveform list and the loop list.
       return QarnFgen_CreateSequence(vi, 0, ints, 0, ints, &handle);
     },
     kDriverFailure, "Invalid loop count"},
    {"CreateArbSequence",
     [](ViSession vi, ViReal64[], ViInt32 ints[]) {
       ViInt32 handle = -1;
       return QarnFgen_CreateArbSequence(vi, 0, ints, ints, &handle);
     },
     kDriverFailure, "Invalid loop count"},
    {"CalibrationLinearFit",
     [](ViSession vi, ViReal64 reals[], ViInt32[]) {
       ViReal64 coefficients[2] = {};
       ViInt32 actual = -1;
       // With zero points, the same real array serves as both inputs.
       return QarnFgen_CalibrationLinearFit(vi, 0, reals, 0, reals, 2, 2, coefficients, &actual);
     },
     kDriverFailure, "not supported in simulation"},
};

class EmptyInputs : public SimulatedSessionSuite, public ::testing::WithParamInterface<EmptyInput> {};

TEST_P(EmptyInputs, CopyNothing) {
  // Nonzero contents make a wrongly copied element show up in what the call does.
  ViReal64 reals[1] = {0.5};
  ViInt32 ints[1] = {1};
  EXPECT_EQ(GetParam().call(vi_, reals, ints), GetParam().expected);
  // For the two successes the description is empty, which find matches at position 0, so only
  // their status is checked.
  EXPECT_NE(ErrorText(vi_).find(GetParam().description), std::string::npos) << ErrorText(vi_);
}

INSTANTIATE_TEST_SUITE_P(Functions, EmptyInputs, ::testing::ValuesIn(kEmptyInputs),
                         [](const auto& info) { return std::string(info.param.name); });

namespace roundtrip {

// One Set/Get pair of the driver's functions: the value set comes back.
struct Pair {
  // Must equal the suffix shared by the Set and Get functions, because ExportPairs checks it
  // against the export table.
  const char* name;
  // Sets a value, reads it back into got and returns the first failing status.
  ViStatus (*roundTrip)(ViSession vi, std::string* got);
  // The std::to_string form of the value set.
  const char* expected;
};
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.name; }

template <class T>
std::string Text(T value) {
  // Doubles print with six decimals, so 75.0 becomes "75.000000". ViBoolean values print as the
  // numbers 0 and 1.
  return std::to_string(value);
}

// Set on CH2 (after the ignored parameter where there is one), then Get.
template <auto Set, auto Get, auto Value>
ViStatus Channel(ViSession vi, std::string* got) {
  // Starts from a zero of Value's own type, so Get writes into the type it expects.
  decltype(Value) value{};
  ViStatus status = Set(vi, "CH2", Value);
  // Get runs only if Set succeeded. got is written in either case.
  status = status != VI_SUCCESS ? status : Get(vi, "CH2", &value);
  *got = Text(value);
  return status;
}
template <auto Set, auto Get, auto Value>
ViStatus Reserved(ViSession vi, std::string* got) {
  decltype(Value) value{};
  // Set receives 12345 and Get receives -1 in the unused first parameter, so a round trip that
  // works shows neither value is used.
  ViStatus status = Set(vi, 12345, "CH2", Value);
  status = status != VI_SUCCESS ? status : Get(vi, -1, "CH2", &value);
  *got = Text(value);
  return status;
}

// Named constants give Value the ViBoolean type, so decltype(Value) matches the Get function's
// output pointer.
constexpr ViBoolean kTrue = VI_TRUE;
constexpr ViBoolean kFalse = VI_FALSE;

// These pairs run in simulation, and each expected text is what Text gives for its value.
const Pair kPairs[] = {
    {"OutputEnabled", Channel<QarnFgen_SetOutputEnabled, QarnFgen_GetOutputEnabled, kFalse>, "0"},
    {"OutputImpedance", Channel<QarnFgen_SetOutputImpedance, QarnFgen_GetOutputImpedance, 75.0>, "75.000000"},
    {"OutputOperationMode", Channel<QarnFgen_SetOutputOperationMode, QarnFgen_GetOutputOperationMode, 1>, "1"},
    {"OutputFilterEnabled", Channel<QarnFgen_SetOutputFilterEnabled, QarnFgen_GetOutputFilterEnabled, kTrue>, "1"},
    {"ChannelOutputMode", Channel<QarnFgen_SetChannelOutputMode, QarnFgen_GetChannelOutputMode, 1>, "1"},
    {"OutputDriveMode", Channel<QarnFgen_SetOutputDriveMode, QarnFgen_GetOutputDriveMode, 1001>, "1001"},
    {"OutputRange", Channel<QarnFgen_SetOutputRange, QarnFgen_GetOutputRange, 5.0>, "5.000000"},
    {"OutputSenseEnabled", Reserved<QarnFgen_SetOutputSenseEnabled, QarnFgen_GetOutputSenseEnabled, kTrue>, "1"},
    {"StandardWaveform", Channel<QarnFgen_SetStandardWaveform, QarnFgen_GetStandardWaveform, 2>, "2"},
    {"StandardWaveformAmplitude",
     Channel<QarnFgen_SetStandardWaveformAmplitude, QarnFgen_GetStandardWaveformAmplitude, 1.5>, "1.500000"},
    {"StandardWaveformDCOffset",
     Channel<QarnFgen_SetStandardWaveformDCOffset, QarnFgen_GetStandardWaveformDCOffset, -0.25>, "-0.250000"},
    {"StandardWaveformDutyCycleHigh",
     Channel<QarnFgen_SetStandardWaveformDutyCycleHigh, QarnFgen_GetStandardWaveformDutyCycleHigh, 25.0>, "25.000000"},
    {"StandardWaveformFrequency",
     Channel<QarnFgen_SetStandardWaveformFrequency, QarnFgen_GetStandardWaveformFrequency, 2500.0>, "2500.000000"},
    {"StandardWaveformStartPhase",
     Channel<QarnFgen_SetStandardWaveformStartPhase, QarnFgen_GetStandardWaveformStartPhase, 90.0>, "90.000000"},
    {"TriggerBurstCount", Channel<QarnFgen_SetTriggerBurstCount, QarnFgen_GetTriggerBurstCount, 17>, "17"},
    {"TriggerSource", Channel<QarnFgen_SetTriggerSource, QarnFgen_GetTriggerSource, 1000>, "1000"},
    {"TriggerSlope", Channel<QarnFgen_SetTriggerSlope, QarnFgen_GetTriggerSlope, 1001>, "1001"},
    {"ArbitraryGain", Channel<QarnFgen_SetArbitraryGain, QarnFgen_GetArbitraryGain, 0.5>, "0.500000"},
    {"ArbitraryOffset", Channel<QarnFgen_SetArbitraryOffset, QarnFgen_GetArbitraryOffset, 0.125>, "0.125000"},
    {"ChannelSampleRate", Channel<QarnFgen_SetChannelSampleRate, QarnFgen_GetChannelSampleRate, 1.0e6>,
     "1000000.000000"},
    {"WaveformFrequency", Channel<QarnFgen_SetWaveformFrequency, QarnFgen_GetWaveformFrequency, 50.0>, "50.000000"},
};

// The calibration pairs: simulation refuses them, the card keeps them.
const Pair kCardPairs[] = {
    {"DacRaw", Channel<QarnFgen_SetDacRaw, QarnFgen_GetDacRaw, 1234>, "1234"},
    {"OffsetDacRaw", Channel<QarnFgen_SetOffsetDacRaw, QarnFgen_GetOffsetDacRaw, -56>, "-56"},
    {"RouteToInternalDmm", Channel<QarnFgen_SetRouteToInternalDmm, QarnFgen_GetRouteToInternalDmm, 1001>, "1001"},
};

// The Set/Get pairs of the C face that neither table can hold.
const std::set<std::string_view> kWithoutPair = {
    // The typed attribute functions: the attribute tests walk them.
    "AttributeViInt32",
    "AttributeViReal64",
    "AttributeViBoolean",
    "AttributeViSession",
    "AttributeViString",
    // Per waveform handle, not per channel: MarkerPositionsBelongToTheirWaveforms.
    "MarkerPosition",
    // Simulation keeps no copy: AsyncAdvanceIgnoresItsReservedParameter, on the card.
    "AsyncAdvance",
    // Modulation is refused, never kept: ModulationAlwaysFails.
    "AMEnabled",
    "AMSource",
    "FMEnabled",
    "FMSource",
};

// A new Set/Get pair of C functions fails here until a table gives it a value.
TEST(ExportPairs, EverySetGetPairHasAValueOrIsExempt) {
  // Gathers every exported name. The names carry no QarnFgen_ prefix, since they are matched
  // against "Set" plus a suffix.
  std::set<std::string_view> functions;
  for (const qarn::ivic::generated::ExportMember& row : qarn::ivic::generated::kExportMembers) {
    functions.insert(row.function);
  }
  // Starts with the exemptions. insert reports false on a repeat, so a name listed twice, or both
  // exempt and tabled, fails.
  std::set<std::string_view> covered(kWithoutPair);
  for (const Pair& pair : kPairs) {
    EXPECT_TRUE(covered.insert(pair.name).second) << pair.name << " is listed twice";
  }
  for (const Pair& pair : kCardPairs) {
    EXPECT_TRUE(covered.insert(pair.name).second) << pair.name << " is listed twice";
  }
  // Each covered name must have both a Set and a Get in the export table.
  for (const std::string_view name : covered) {
    EXPECT_TRUE(functions.contains("Set" + std::string(name)) && functions.contains("Get" + std::string(name)))
        << name << " is no Set/Get pair of the header";
  }
  // Each Set that has a matching Get must be covered. substr(3) strips "Set".
  for (const std::string_view function : functions) {
    if (function.starts_with("Set") && functions.contains("Get" + std::string(function.substr(3)))) {
      EXPECT_TRUE(covered.contains(function.substr(3))) << "QarnFgen_" << function << " has no test value";
    }
  }
}

// Simulation keeps no copy of the async-advance switch: the card does.
TEST_F(EmulatedExports, AsyncAdvanceIgnoresItsReservedParameter) {
  std::string got;
  // Uses the reserved-parameter round trip on the emulated card.
  EXPECT_EQ((Reserved<QarnFgen_SetAsyncAdvance, QarnFgen_GetAsyncAdvance, kTrue>(vi_, &got)), VI_SUCCESS)
      << ErrorText(vi_);
  EXPECT_EQ(got, "1");
}

// Each pair set and read back in a session of the Suite's kind.
template <class Suite>
class PairsIn : public Suite, public ::testing::WithParamInterface<Pair> {
 protected:
  // this-> and Suite:: are needed because the members come from a base that depends on the
  // template parameter.
  void ExpectWhatWasSetBack() {
    std::string got;
    EXPECT_EQ(this->GetParam().roundTrip(this->vi_, &got), VI_SUCCESS) << Suite::ErrorText(this->vi_);
    EXPECT_EQ(got, this->GetParam().expected);
  }
};

// Runs kPairs, as the instantiation below sets.
class SimulatedPairs : public PairsIn<SimulatedSessionSuite> {};
// Runs kCardPairs on the emulated card.
class CardPairs : public PairsIn<EmulatedExports> {};

TEST_P(SimulatedPairs, GiveBackWhatWasSet) { ExpectWhatWasSetBack(); }
TEST_P(CardPairs, GiveBackWhatWasSet) { ExpectWhatWasSetBack(); }

// Names each instantiated test after its pair.
std::string PairName(const ::testing::TestParamInfo<Pair>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Pairs, SimulatedPairs, ::testing::ValuesIn(kPairs), PairName);
INSTANTIATE_TEST_SUITE_P(Pairs, CardPairs, ::testing::ValuesIn(kCardPairs), PairName);

}  // namespace roundtrip

}  // namespace
