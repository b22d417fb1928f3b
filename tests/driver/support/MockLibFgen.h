/*
 * Every mock group derives from Recording, which names each call "Group.operation" and hands it to
 * the one MockRecorder shared by the whole MockLibFgen. A recorded call runs in a fixed order: its
 * inputs are rendered and stored, a throw set for its name is raised, outputs are filled, and the
 * status set with Return, or 0, is returned. Tests set statuses, throws and output values on the
 * recorder before driving the driver, then read calls and Count afterwards. MockLibFgen owns one
 * object per group and points the LibFgen base at them.
 */
#pragma once
// A stand-in LibFgen for driver-class tests: every group, the arbitrary
// group's Waveform and Sequence included. Each call is recorded with its
// inputs ("Identity.get_Description", "Output.put_Enabled" with "CH1",
// "true"); a call can be told to return a status or to throw a record, and
// every output gets the recorder's value of its type. A group's operations
// are listed by name and parameter types; `override` and the final classes
// keep the lists equal to the interfaces.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fgen/interfaces/LibFgen.h"
#include "fgen/interfaces/LibFgenAM.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitrarySequence.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/interfaces/LibFgenCalibration.h"
#include "fgen/interfaces/LibFgenConfiguration.h"
#include "fgen/interfaces/LibFgenEvent.h"
#include "fgen/interfaces/LibFgenFM.h"
#include "fgen/interfaces/LibFgenMarker.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "fgen/interfaces/LibFgenTrigger.h"
#include "fgen/interfaces/LibInherentCapabilityDriverOperation.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"
#include "link/status/QARNException.h"

namespace qarn::test {

using fgen::ChannelName;
using link::LinkStatus;

// One recorded call; calls keeps them in call order, so later entries are newer.
struct MockCall {
  // The full name, such as "Output.put_Enabled" or "LibFgen.Initialize(options)"; Count and the
  // status and throw maps match on it exactly.
  std::string name;
  // The inputs as texts: numbers as printed, true/false, lists as [a,b].
  std::vector<std::string> inputs;
};

// Shared by all groups of a MockLibFgen: it holds the log of calls, the per-name statuses and
// throws, and the values outputs receive.
class MockRecorder {
 public:
  // What the next calls of an operation do; by default status 0.
  void Return(const std::string& name, LinkStatus status) { statuses_[name] = status; }
  // The record is copied into the map and thrown again on every later call of that name until
  // Clear; it wins over any status set with Return and stops outputs from being filled.
  void Throw(const std::string& name, link::QARNException record) { throws_[name] = std::move(record); }
  // Resets the log and the per-name behaviour only; fill and the output values keep what the test
  // set.
  void Clear() {
    calls.clear();
    statuses_.clear();
    throws_.clear();
  }
  // Counts calls whose name matches exactly, so "Output.get_Enabled" does not count
  // "Output.put_Enabled".
  std::size_t Count(std::string_view name) const {
    std::size_t count = 0;
    for (const MockCall& call : calls) count += call.name == name ? 1 : 0;
    return count;
  }

  // Records one call and plays back what the test set for its name; each argument goes through
  // Input and, if fill is on, through Output, and overload resolution alone decides which
  // arguments are inputs and which are outputs.
  template <class... Args>
  LinkStatus Call(const std::string& name, Args&&... args) {
    MockCall call{name, {}};
    (Input(call.inputs, args), ...);
    // Stored before the throw check, so a call that throws still appears in calls.
    calls.push_back(std::move(call));
    // Throws a copy of the stored record; the map entry stays for the next call.
    if (const auto thrown = throws_.find(name); thrown != throws_.end()) throw thrown->second;
    // Only bool, int32, double and text pointers and non-const double and int32 vectors are
    // written; every other argument falls to the no-op Output template.
    if (fill) (Output(args), ...);
    // Looked up last, so a status set with Return does not stop outputs being filled.
    const auto status = statuses_.find(name);
    return status != statuses_.end() ? status->second : 0;
  }

  // For operations that return a value instead of a status: the call is recorded and may throw as
  // usual, but any status set with Return is dropped and the result is the recorder's text or
  // integer, whatever fill says.
  template <class T, class... Args>
  T Value(const std::string& name, Args&&... args) {
    (void)Call(name, std::forward<Args>(args)...);
    if constexpr (std::is_same_v<T, std::string>) {
      return text;
    } else {
      // Every T but std::string gets the integer; the uses here are std::string and std::int32_t.
      return integer;
    }
  }

  // In call order; tests read names and inputs from it, and the fixture's OptionText walks it
  // backwards for the latest Initialize with options, whose option text is inputs[3].
  std::vector<MockCall> calls;
  // Whether outputs receive the values below or are left alone.
  bool fill = true;
  // The values outputs receive.
  bool flag = true;
  // Given to int32 outputs and returned by Value for non-text results, so a Create returns handle
  // 42 by default.
  std::int32_t integer = 42;
  double real = 1.5;
  std::string text = "text";
  // A double output vector is replaced as a whole, so after Retrieve it holds exactly these two
  // samples, whatever it held before.
  std::vector<double> reals{0.5, -0.5};
  // Given to every int32 output vector: GetList and both Sequence Retrieve lists receive {7, 8,
  // 9}.
  std::vector<std::int32_t> integers{7, 8, 9};

 private:
  // Texts are stored as they are, without quotes.
  static void Input(std::vector<std::string>& inputs, std::string_view value) { inputs.emplace_back(value); }
  // Exact match for bool values only; a bool* output goes to the pointer template below instead of
  // converting to bool.
  static void Input(std::vector<std::string>& inputs, bool value) { inputs.emplace_back(value ? "true" : "false"); }
  static void Input(std::vector<std::string>& inputs, std::int32_t value) { inputs.push_back(std::to_string(value)); }
  // Printed with %g, as Number prints, so 1.5 records "1.5" and 1e-07 records "1e-07".
  static void Input(std::vector<std::string>& inputs, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    inputs.emplace_back(buffer);
  }
  // Renders each item through the scalar overloads and joins them without spaces: {0.5, -0.5}
  // records "[0.5,-0.5]" and an empty list records "[]".
  template <class T>
  static void Input(std::vector<std::string>& inputs, const std::vector<T>& list) {
    std::vector<std::string> items;
    for (const T& item : list) Input(items, item);
    std::string joined = "[";
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i > 0 ? "," : "") + items[i];
    inputs.push_back(joined + "]");
  }
  // Output pointers are not inputs; this template is an exact match, so it beats the
  // pointer-to-bool conversion that would otherwise pick Input(bool).
  template <class T>
  static void Input(std::vector<std::string>&, T*) {}
  // A non-const vector is an output list and is not recorded; a const vector, as LinearFit's data,
  // binds to the joining overload above.
  template <class T>
  static void Input(std::vector<std::string>&, std::vector<T>&) {}

  // Writes through the pointer, so every output pointer reaching Call must point somewhere valid
  // while fill is on.
  void Output(bool* out) { *out = flag; }
  void Output(std::int32_t* out) { *out = integer; }
  void Output(double* out) { *out = real; }
  void Output(std::string* out) { *out = text; }
  // Preferred over the template for non-const vectors because a non-template exact match wins a
  // tie.
  void Output(std::vector<double>& out) { out = reals; }
  void Output(std::vector<std::int32_t>& out) { out = integers; }
  // Catch-all for values, channel names and const vectors, which are left untouched.
  template <class T>
  void Output(const T&) {}

  // Keyed by full call name; an entry lasts until Clear or until Return replaces it.
  std::map<std::string, LinkStatus> statuses_;
  std::map<std::string, link::QARNException> throws_;
};

// A group's operations record under "Group.operation".
template <class Interface>
class Recording : public Interface {
 public:
  // group_ only views the name, so the text passed in must outlive the object; each mock passes a
  // string literal.
  Recording(MockRecorder& recorder, std::string_view group) : recorder_(recorder), group_(group) {}

 protected:
  // Takes lvalues so that output pointers and vectors reach the recorder as the parameters
  // themselves, which Output then writes through.
  template <class... Args>
  LinkStatus Record(std::string_view operation, Args&... args) {
    return recorder_.Call(Name(operation), args...);
  }
  template <class T, class... Args>
  T Value(std::string_view operation, Args&... args) {
    return recorder_.Value<T>(Name(operation), args...);
  }

 private:
  // Builds "Arbitrary.Waveform.Create" from group "Arbitrary.Waveform" and operation "Create".
  std::string Name(std::string_view operation) const { return std::string(group_).append(".").append(operation); }

  MockRecorder& recorder_;
  std::string_view group_;
};

// QARN_RECORD(operation, parameter types...): the override that records
// the call; its parameters are named p0, p1, ...
#define QARN_MOCK_COUNT(...) QARN_MOCK_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 6, 5, 4, 3, 2, 1, 0)
// Picks the seventh argument: QARN_MOCK_COUNT(ChannelName, bool*) becomes
// QARN_MOCK_COUNT_(ChannelName, bool*, 6, 5, 4, 3, 2, 1, 0) and yields 2; with no types,
// __VA_OPT__ drops the comma, the list starts at 6 and yields 0. Six types is the most it counts.
#define QARN_MOCK_COUNT_(a, b, c, d, e, f, n, ...) n
// The extra level lets the count expand to a digit before ## pastes it, giving QARN_MOCK_P2 rather
// than a paste onto the unexpanded QARN_MOCK_COUNT call.
#define QARN_MOCK_CAT(a, b) QARN_MOCK_CAT_(a, b)
#define QARN_MOCK_CAT_(a, b) a##b
// The P macros turn the type list into a parameter list, naming the parameters p0 to p5 in order.
#define QARN_MOCK_P0()
#define QARN_MOCK_P1(a) a p0
#define QARN_MOCK_P2(a, b) QARN_MOCK_P1(a), b p1
#define QARN_MOCK_P3(a, b, c) QARN_MOCK_P2(a, b), c p2
#define QARN_MOCK_P4(a, b, c, d) QARN_MOCK_P3(a, b, c), d p3
#define QARN_MOCK_P5(a, b, c, d, e) QARN_MOCK_P4(a, b, c, d), e p4
#define QARN_MOCK_P6(a, b, c, d, e, f) QARN_MOCK_P5(a, b, c, d, e), f p5
#define QARN_MOCK_A0
// The A macros start with a comma, so the arguments append after the stringized name and add
// nothing for zero parameters.
#define QARN_MOCK_A1 , p0
#define QARN_MOCK_A2 QARN_MOCK_A1, p1
#define QARN_MOCK_A3 QARN_MOCK_A2, p2
#define QARN_MOCK_A4 QARN_MOCK_A3, p3
#define QARN_MOCK_A5 QARN_MOCK_A4, p4
#define QARN_MOCK_A6 QARN_MOCK_A5, p5
// Traced: QARN_RECORD(put_Enabled, ChannelName, bool) becomes LinkStatus put_Enabled(ChannelName
// p0, bool p1) override { return Record("put_Enabled", p0, p1); }, which in MockOutput records
// "Output.put_Enabled".
#define QARN_RECORD(operation, ...)                                                                      \
  LinkStatus operation(QARN_MOCK_CAT(QARN_MOCK_P, QARN_MOCK_COUNT(__VA_ARGS__))(__VA_ARGS__)) override { \
    return Record(#operation QARN_MOCK_CAT(QARN_MOCK_A, QARN_MOCK_COUNT(__VA_ARGS__)));                  \
  }

class MockIdentity final : public Recording<fgen::LibInherentCapabilityIdentity> {
 public:
  explicit MockIdentity(MockRecorder& recorder) : Recording(recorder, "Identity") {}
  QARN_RECORD(get_Description, std::string*);
  QARN_RECORD(get_Revision, std::string*);
  QARN_RECORD(get_Vendor, std::string*);
  QARN_RECORD(get_GroupCapabilities, std::string*);
  QARN_RECORD(get_Identifier, std::string*);
  QARN_RECORD(get_InstrumentFirmwareRevision, std::string*);
  QARN_RECORD(get_InstrumentManufacturer, std::string*);
  QARN_RECORD(get_InstrumentModel, std::string*);
  QARN_RECORD(get_SpecificationMajorVersion, std::int32_t*);
  QARN_RECORD(get_SpecificationMinorVersion, std::int32_t*);
  QARN_RECORD(get_SupportedInstrumentModels, std::string*);
};

class MockDriverOperation final : public Recording<fgen::LibInherentCapabilityDriverOperation> {
 public:
  explicit MockDriverOperation(MockRecorder& recorder) : Recording(recorder, "DriverOperation") {}
  QARN_RECORD(ClearInterchangeWarnings);
  QARN_RECORD(GetNextCoercionRecord, std::string*);
  QARN_RECORD(GetNextInterchangeWarning, std::string*);
  QARN_RECORD(InvalidateAllAttributes);
  QARN_RECORD(ResetInterchangeCheck);
  QARN_RECORD(get_DriverSetup, std::string*);
  QARN_RECORD(get_IoResourceDescriptor, std::string*);
  QARN_RECORD(get_LogicalName, std::string*);
  QARN_RECORD(get_InterchangeCheck, bool*);
  QARN_RECORD(put_InterchangeCheck, bool);
  QARN_RECORD(get_Cache, bool*);
  QARN_RECORD(put_Cache, bool);
  QARN_RECORD(get_QueryInstrumentStatus, bool*);
  QARN_RECORD(put_QueryInstrumentStatus, bool);
  QARN_RECORD(get_RangeCheck, bool*);
  QARN_RECORD(put_RangeCheck, bool);
  QARN_RECORD(get_RecordCoercions, bool*);
  QARN_RECORD(put_RecordCoercions, bool);
  QARN_RECORD(get_Simulate, bool*);
  QARN_RECORD(put_Simulate, bool);
};

class MockUtility final : public Recording<fgen::LibInherentCapabilityUtility> {
 public:
  explicit MockUtility(MockRecorder& recorder) : Recording(recorder, "Utility") {}
  QARN_RECORD(Disable);
  // Both outputs are filled: the code gets integer and the message gets text.
  QARN_RECORD(ErrorQuery, std::int32_t*, std::string*);
  QARN_RECORD(LockObject);
  QARN_RECORD(Reset);
  QARN_RECORD(ResetWithDefaults);
  QARN_RECORD(SelfTest, std::int32_t*, std::string*);
  QARN_RECORD(UnlockObject);
};

class MockOutput final : public Recording<fgen::LibFgenOutput> {
 public:
  explicit MockOutput(MockRecorder& recorder) : Recording(recorder, "Output") {}
  QARN_RECORD(get_Enabled, ChannelName, bool*);
  QARN_RECORD(put_Enabled, ChannelName, bool);
  QARN_RECORD(get_Impedance, ChannelName, double*);
  QARN_RECORD(put_Impedance, ChannelName, double);
  // Unlike most Output operations this one has no channel, so its record holds no inputs.
  QARN_RECORD(get_OutputMode, std::int32_t*);
  QARN_RECORD(put_OutputMode, std::int32_t);
  QARN_RECORD(get_DriveMode, ChannelName, std::int32_t*);
  QARN_RECORD(put_DriveMode, ChannelName, std::int32_t);
  QARN_RECORD(get_OperationMode, ChannelName, std::int32_t*);
  QARN_RECORD(put_OperationMode, ChannelName, std::int32_t);
  QARN_RECORD(get_ReferenceClockSource, std::int32_t*);
  QARN_RECORD(put_ReferenceClockSource, std::int32_t);
  QARN_RECORD(get_ChannelOutputMode, ChannelName, std::int32_t*);
  QARN_RECORD(put_ChannelOutputMode, ChannelName, std::int32_t);
  QARN_RECORD(get_FilterEnabled, ChannelName, bool*);
  QARN_RECORD(put_FilterEnabled, ChannelName, bool);
  QARN_RECORD(get_Count, std::int32_t*);
  // Returns the recorder's text instead of a status; the index is recorded as its decimal text,
  // and a Return set for "Output.get_Name" has no effect.
  std::string get_Name(std::int32_t index) override { return Value<std::string>("get_Name", index); }
  QARN_RECORD(get_Range, ChannelName, double*);
  QARN_RECORD(put_Range, ChannelName, double);
  QARN_RECORD(get_SenseEnabled, ChannelName, bool*);
  QARN_RECORD(put_SenseEnabled, ChannelName, bool);
  QARN_RECORD(get_Value, ChannelName, double*);
  QARN_RECORD(get_ActualRange, ChannelName, double*);
};

class MockTrigger final : public Recording<fgen::LibFgenTrigger> {
 public:
  explicit MockTrigger(MockRecorder& recorder) : Recording(recorder, "Trigger") {}
  QARN_RECORD(SendSoftwareTrigger);
  QARN_RECORD(get_BurstCount, ChannelName, std::int32_t*);
  QARN_RECORD(put_BurstCount, ChannelName, std::int32_t);
  QARN_RECORD(get_InternalRate, double*);
  QARN_RECORD(put_InternalRate, double);
  QARN_RECORD(get_Source, ChannelName, std::int32_t*);
  QARN_RECORD(put_Source, ChannelName, std::int32_t);
  QARN_RECORD(get_Slope, ChannelName, std::int32_t*);
  QARN_RECORD(put_Slope, ChannelName, std::int32_t);
  QARN_RECORD(get_BackplaneSource, std::int32_t*);
  QARN_RECORD(put_BackplaneSource, std::int32_t);
};

class MockStandardWaveform final : public Recording<fgen::LibFgenStandardWaveform> {
 public:
  explicit MockStandardWaveform(MockRecorder& recorder) : Recording(recorder, "StandardWaveform") {}
  QARN_RECORD(Configure, ChannelName, std::int32_t, double, double, double, double);
  QARN_RECORD(get_DutyCycleHigh, ChannelName, double*);
  QARN_RECORD(put_DutyCycleHigh, ChannelName, double);
  QARN_RECORD(get_Amplitude, ChannelName, double*);
  QARN_RECORD(put_Amplitude, ChannelName, double);
  QARN_RECORD(get_DCOffset, ChannelName, double*);
  QARN_RECORD(put_DCOffset, ChannelName, double);
  QARN_RECORD(get_Frequency, ChannelName, double*);
  QARN_RECORD(put_Frequency, ChannelName, double);
  QARN_RECORD(get_StartPhase, ChannelName, double*);
  QARN_RECORD(put_StartPhase, ChannelName, double);
  QARN_RECORD(get_Waveform, ChannelName, std::int32_t*);
  QARN_RECORD(put_Waveform, ChannelName, std::int32_t);
};

class MockArbitrary final : public Recording<fgen::LibFgenArbitrary> {
 public:
  explicit MockArbitrary(MockRecorder& recorder) : Recording(recorder, "Arbitrary") {}
  QARN_RECORD(ClearMemory);
  QARN_RECORD(get_Gain, ChannelName, double*);
  QARN_RECORD(put_Gain, ChannelName, double);
  QARN_RECORD(get_Offset, ChannelName, double*);
  QARN_RECORD(put_Offset, ChannelName, double);
  QARN_RECORD(get_SampleRate, double*);
  QARN_RECORD(put_SampleRate, double);
  QARN_RECORD(get_ChannelSampleRate, ChannelName, double*);
  QARN_RECORD(put_ChannelSampleRate, ChannelName, double);
};

class MockArbitraryWaveform final : public Recording<fgen::LibFgenArbitraryWaveform> {
 public:
  explicit MockArbitraryWaveform(MockRecorder& recorder) : Recording(recorder, "Arbitrary.Waveform") {}
  // The samples are recorded as one list input and the returned handle is the recorder's integer,
  // 42 unless the test changes it.
  std::int32_t Create(const std::vector<double>& samples) override { return Value<std::int32_t>("Create", samples); }
  // The handle is recorded; the sample vector is only an output and is overwritten with reals when
  // fill is on.
  QARN_RECORD(Retrieve, std::int32_t, std::vector<double>&);
  QARN_RECORD(Clear, std::int32_t);
  QARN_RECORD(Configure, ChannelName, std::int32_t, double, double);
  QARN_RECORD(get_Frequency, ChannelName, double*);
  QARN_RECORD(put_Frequency, ChannelName, double);
  QARN_RECORD(get_NumberWaveformsMax, std::int32_t*);
  QARN_RECORD(get_Quantum, std::int32_t*);
  QARN_RECORD(get_SizeMax, std::int32_t*);
  QARN_RECORD(get_SizeMin, std::int32_t*);
  QARN_RECORD(get_Handle, ChannelName, std::int32_t*);
  // Records no inputs; the vector receives integers.
  QARN_RECORD(GetList, std::vector<std::int32_t>&);
};

class MockArbitrarySequence final : public Recording<fgen::LibFgenArbitrarySequence> {
 public:
  explicit MockArbitrarySequence(MockRecorder& recorder) : Recording(recorder, "Arbitrary.Sequence") {}
  // Both lists are recorded as inputs, handles first, and the recorder's integer is the new
  // handle.
  std::int32_t Create(const std::vector<std::int32_t>& waveformHandles,
                      const std::vector<std::int32_t>& loopCounts) override {
    return Value<std::int32_t>("Create", waveformHandles, loopCounts);
  }
  // Only the handle is recorded; both output lists receive the same integers.
  QARN_RECORD(Retrieve, std::int32_t, std::vector<std::int32_t>&, std::vector<std::int32_t>&);
  QARN_RECORD(Clear, std::int32_t);
  QARN_RECORD(Configure, ChannelName, std::int32_t, double, double);
  QARN_RECORD(get_LengthMax, std::int32_t*);
  QARN_RECORD(get_LengthMin, std::int32_t*);
  QARN_RECORD(get_LoopCountMax, std::int32_t*);
  QARN_RECORD(get_NumberSequencesMax, std::int32_t*);
  QARN_RECORD(GetList, std::vector<std::int32_t>&);
  QARN_RECORD(get_AsyncAdvance, ChannelName, bool*);
  QARN_RECORD(put_AsyncAdvance, ChannelName, bool);
};

class MockAM final : public Recording<fgen::LibFgenAM> {
 public:
  explicit MockAM(MockRecorder& recorder) : Recording(recorder, "AM") {}
  QARN_RECORD(ConfigureInternal, double, std::int32_t, double);
  QARN_RECORD(get_Enabled, ChannelName, bool*);
  QARN_RECORD(put_Enabled, ChannelName, bool);
  QARN_RECORD(get_Source, ChannelName, std::int32_t*);
  QARN_RECORD(put_Source, ChannelName, std::int32_t);
  QARN_RECORD(get_InternalDepth, double*);
  QARN_RECORD(put_InternalDepth, double);
  QARN_RECORD(get_InternalFrequency, double*);
  QARN_RECORD(put_InternalFrequency, double);
  QARN_RECORD(get_InternalWaveform, std::int32_t*);
  QARN_RECORD(put_InternalWaveform, std::int32_t);
};

class MockFM final : public Recording<fgen::LibFgenFM> {
 public:
  explicit MockFM(MockRecorder& recorder) : Recording(recorder, "FM") {}
  QARN_RECORD(ConfigureInternal, double, std::int32_t, double);
  QARN_RECORD(get_Enabled, ChannelName, bool*);
  QARN_RECORD(put_Enabled, ChannelName, bool);
  QARN_RECORD(get_Source, ChannelName, std::int32_t*);
  QARN_RECORD(put_Source, ChannelName, std::int32_t);
  QARN_RECORD(get_InternalDeviation, double*);
  QARN_RECORD(put_InternalDeviation, double);
  QARN_RECORD(get_InternalFrequency, double*);
  QARN_RECORD(put_InternalFrequency, double);
  QARN_RECORD(get_InternalWaveform, std::int32_t*);
  QARN_RECORD(put_InternalWaveform, std::int32_t);
};

class MockMarker final : public Recording<fgen::LibFgenMarker> {
 public:
  explicit MockMarker(MockRecorder& recorder) : Recording(recorder, "Marker") {}
  QARN_RECORD(get_Source, std::string*);
  QARN_RECORD(put_Source, std::string_view);
  QARN_RECORD(get_Width, double*);
  QARN_RECORD(put_Width, double);
  // The first int32 is an input and the pointer an output, so the record holds one input and the
  // output gets integer.
  QARN_RECORD(get_Position, std::int32_t, std::int32_t*);
  QARN_RECORD(put_Position, std::int32_t, std::int32_t);
  QARN_RECORD(get_Enabled, bool*);
  QARN_RECORD(put_Enabled, bool);
  QARN_RECORD(get_Slope, std::int32_t*);
  QARN_RECORD(put_Slope, std::int32_t);
};

class MockCalibration final : public Recording<fgen::LibFgenCalibration> {
 public:
  explicit MockCalibration(MockRecorder& recorder) : Recording(recorder, "Calibration") {}
  // Both int32 values are recorded; the text output gets text.
  QARN_RECORD(get_File, std::int32_t, std::int32_t, std::string*);
  QARN_RECORD(put_File, std::int32_t, std::int32_t, std::string_view);
  QARN_RECORD(get_RouteToInternalDmm, ChannelName, std::int32_t*);
  QARN_RECORD(put_RouteToInternalDmm, ChannelName, std::int32_t);
  QARN_RECORD(Save, std::int32_t, std::int32_t);
  QARN_RECORD(Load, std::int32_t);
  // Four inputs are recorded, the bool as true or false, and the double output gets real.
  QARN_RECORD(Read, ChannelName, std::int32_t, double, bool, double*);
  QARN_RECORD(Write, ChannelName, std::int32_t, double, bool, double);
  QARN_RECORD(get_DacRaw, ChannelName, std::int32_t*);
  QARN_RECORD(put_DacRaw, ChannelName, std::int32_t);
  QARN_RECORD(get_OffsetDacRaw, ChannelName, std::int32_t*);
  QARN_RECORD(put_OffsetDacRaw, ChannelName, std::int32_t);
  // Both const data vectors are recorded as joined lists with the int32 after them; only the last,
  // non-const vector is filled with reals.
  QARN_RECORD(LinearFit, const std::vector<double>&, const std::vector<double>&, std::int32_t, std::vector<double>&);
};

class MockConfiguration final : public Recording<fgen::LibFgenConfiguration> {
 public:
  explicit MockConfiguration(MockRecorder& recorder) : Recording(recorder, "Configuration") {}
  QARN_RECORD(Delete, std::string_view);
  QARN_RECORD(DeleteAll);
  QARN_RECORD(Exists, std::string_view, bool*);
  QARN_RECORD(Load, std::string_view);
  QARN_RECORD(Save, std::string_view);
  QARN_RECORD(get_Count, std::int32_t*);
  QARN_RECORD(get_List, std::string*);
};

class MockPlatform final : public Recording<fgen::LibFgenPlatform> {
 public:
  explicit MockPlatform(MockRecorder& recorder) : Recording(recorder, "Platform") {}
  QARN_RECORD(CloseLogFile);
  QARN_RECORD(OpenLogFile, std::string_view, std::string_view);
  QARN_RECORD(get_SerialNumber, std::string*);
  QARN_RECORD(get_State, std::int32_t*);
};

class MockEvent final : public Recording<fgen::LibFgenEvent> {
 public:
  explicit MockEvent(MockRecorder& recorder) : Recording(recorder, "Event") {}
  QARN_RECORD(get_Source, std::int32_t*);
  QARN_RECORD(put_Source, std::int32_t);
  QARN_RECORD(get_Destination, std::int32_t*);
  QARN_RECORD(put_Destination, std::int32_t);
  QARN_RECORD(get_SourceChannel, std::string*);
  QARN_RECORD(put_SourceChannel, std::string_view);
  QARN_RECORD(get_Slope, std::int32_t*);
  QARN_RECORD(put_Slope, std::int32_t);
};

class MockLibFgen final : public fgen::LibFgen {
 public:
  explicit MockLibFgen(MockRecorder& recorder);

  // The option-text overload is the one the driver class calls; the mock
  // opens on success of either and closes on Close.
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset) override;
  // Records under "LibFgen.Initialize(options)", distinct from the shorter overload's
  // "LibFgen.Initialize", so Return and Throw can target either one.
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset,
                        std::string_view optionString) override;
  LinkStatus Close() override;
  // Fills in the open state, not the recorder's flag.
  LinkStatus get_Initialized(bool* val) override;
  // These three record under "LibFgen." names with no inputs.
  LinkStatus ClearErrorQueue() override { return recorder_.Call("LibFgen.ClearErrorQueue"); }
  LinkStatus AbortGeneration() override { return recorder_.Call("LibFgen.AbortGeneration"); }
  LinkStatus InitiateGeneration() override { return recorder_.Call("LibFgen.InitiateGeneration"); }

  // Whether the implementation counts as initialised; tests may set it.
  bool open = false;

 private:
  // Shared by both Initialize overloads.
  LinkStatus Opened(LinkStatus status);

  // Declared before the group members so it is bound before they are built from it; moving it
  // below them would hand them an unbound reference.
  MockRecorder& recorder_;
  MockIdentity identity_{recorder_};
  MockDriverOperation driverOperation_{recorder_};
  MockUtility utility_{recorder_};
  MockOutput output_{recorder_};
  MockTrigger trigger_{recorder_};
  MockStandardWaveform standardWaveform_{recorder_};
  MockArbitrary arbitrary_{recorder_};
  // Held beside arbitrary_ rather than inside it; the constructor links them through
  // arbitrary_.Waveform and arbitrary_.Sequence.
  MockArbitraryWaveform waveform_{recorder_};
  MockArbitrarySequence sequence_{recorder_};
  MockAM am_{recorder_};
  MockFM fm_{recorder_};
  MockMarker marker_{recorder_};
  MockCalibration calibration_{recorder_};
  MockConfiguration configuration_{recorder_};
  MockPlatform platform_{recorder_};
  MockEvent event_{recorder_};
};

}  // namespace qarn::test
