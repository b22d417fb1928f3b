#pragma once
// A stand-in LibFgen for driver-class tests: every group, the arbitrary
// group's Waveform and Sequence included. Each call is recorded with its
// inputs ("Identity.get_Description", "Output.put_Enabled" with "CH1",
// "true"); a call can be told to return a status or to throw a record, and
// every output gets the recorder's value of its type.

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

struct MockCall {
  std::string name;
  // The inputs as texts: numbers as printed, true/false, lists as [a,b].
  std::vector<std::string> inputs;
};

class MockRecorder {
 public:
  // What the next calls of an operation do; by default status 0.
  void Return(const std::string& name, LinkStatus status) { statuses_[name] = status; }
  void Throw(const std::string& name, link::QARNException record) { throws_[name] = std::move(record); }
  void Clear() {
    calls.clear();
    statuses_.clear();
    throws_.clear();
  }
  std::size_t Count(std::string_view name) const {
    std::size_t count = 0;
    for (const MockCall& call : calls) count += call.name == name ? 1 : 0;
    return count;
  }

  template <class... Args>
  LinkStatus Call(const std::string& name, Args&&... args) {
    MockCall call{name, {}};
    (Input(call.inputs, args), ...);
    calls.push_back(std::move(call));
    if (const auto thrown = throws_.find(name); thrown != throws_.end()) throw thrown->second;
    if (fill) (Output(args), ...);
    const auto status = statuses_.find(name);
    return status != statuses_.end() ? status->second : 0;
  }

  template <class T, class... Args>
  T Value(const std::string& name, Args&&... args) {
    (void)Call(name, std::forward<Args>(args)...);
    if constexpr (std::is_same_v<T, std::string>) {
      return text;
    } else {
      return integer;
    }
  }

  std::vector<MockCall> calls;
  // Whether outputs receive the values below or are left alone.
  bool fill = true;
  // The values outputs receive.
  bool flag = true;
  std::int32_t integer = 42;
  double real = 1.5;
  std::string text = "text";
  std::vector<double> reals{0.5, -0.5};
  std::vector<std::int32_t> integers{7, 8, 9};

 private:
  static void Input(std::vector<std::string>& inputs, std::string_view value) { inputs.emplace_back(value); }
  static void Input(std::vector<std::string>& inputs, bool value) { inputs.emplace_back(value ? "true" : "false"); }
  static void Input(std::vector<std::string>& inputs, std::int32_t value) { inputs.push_back(std::to_string(value)); }
  static void Input(std::vector<std::string>& inputs, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    inputs.emplace_back(buffer);
  }
  template <class T>
  static void Input(std::vector<std::string>& inputs, const std::vector<T>& list) {
    std::vector<std::string> items;
    for (const T& item : list) Input(items, item);
    std::string joined = "[";
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i > 0 ? "," : "") + items[i];
    inputs.push_back(joined + "]");
  }
  template <class T>
  static void Input(std::vector<std::string>&, T*) {}
  template <class T>
  static void Input(std::vector<std::string>&, std::vector<T>&) {}

  void Output(bool* out) { *out = flag; }
  void Output(std::int32_t* out) { *out = integer; }
  void Output(double* out) { *out = real; }
  void Output(std::string* out) { *out = text; }
  void Output(std::vector<double>& out) { out = reals; }
  void Output(std::vector<std::int32_t>& out) { out = integers; }
  template <class T>
  void Output(const T&) {}

  std::map<std::string, LinkStatus> statuses_;
  std::map<std::string, link::QARNException> throws_;
};

class MockIdentity final : public fgen::LibInherentCapabilityIdentity {
 public:
  explicit MockIdentity(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus get_Description(std::string* val) override { return recorder_.Call("Identity.get_Description", val); }
  LinkStatus get_Revision(std::string* val) override { return recorder_.Call("Identity.get_Revision", val); }
  LinkStatus get_Vendor(std::string* val) override { return recorder_.Call("Identity.get_Vendor", val); }
  LinkStatus get_GroupCapabilities(std::string* val) override {
    return recorder_.Call("Identity.get_GroupCapabilities", val);
  }
  LinkStatus get_Identifier(std::string* val) override { return recorder_.Call("Identity.get_Identifier", val); }
  LinkStatus get_InstrumentFirmwareRevision(std::string* val) override {
    return recorder_.Call("Identity.get_InstrumentFirmwareRevision", val);
  }
  LinkStatus get_InstrumentManufacturer(std::string* val) override {
    return recorder_.Call("Identity.get_InstrumentManufacturer", val);
  }
  LinkStatus get_InstrumentModel(std::string* val) override {
    return recorder_.Call("Identity.get_InstrumentModel", val);
  }
  LinkStatus get_SpecificationMajorVersion(std::int32_t* val) override {
    return recorder_.Call("Identity.get_SpecificationMajorVersion", val);
  }
  LinkStatus get_SpecificationMinorVersion(std::int32_t* val) override {
    return recorder_.Call("Identity.get_SpecificationMinorVersion", val);
  }
  LinkStatus get_SupportedInstrumentModels(std::string* val) override {
    return recorder_.Call("Identity.get_SupportedInstrumentModels", val);
  }

 private:
  MockRecorder& recorder_;
};

class MockDriverOperation final : public fgen::LibInherentCapabilityDriverOperation {
 public:
  explicit MockDriverOperation(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus ClearInterchangeWarnings() override { return recorder_.Call("DriverOperation.ClearInterchangeWarnings"); }
  LinkStatus GetNextCoercionRecord(std::string* val) override {
    return recorder_.Call("DriverOperation.GetNextCoercionRecord", val);
  }
  LinkStatus GetNextInterchangeWarning(std::string* val) override {
    return recorder_.Call("DriverOperation.GetNextInterchangeWarning", val);
  }
  LinkStatus InvalidateAllAttributes() override { return recorder_.Call("DriverOperation.InvalidateAllAttributes"); }
  LinkStatus ResetInterchangeCheck() override { return recorder_.Call("DriverOperation.ResetInterchangeCheck"); }
  LinkStatus get_DriverSetup(std::string* val) override {
    return recorder_.Call("DriverOperation.get_DriverSetup", val);
  }
  LinkStatus get_IoResourceDescriptor(std::string* val) override {
    return recorder_.Call("DriverOperation.get_IoResourceDescriptor", val);
  }
  LinkStatus get_LogicalName(std::string* val) override {
    return recorder_.Call("DriverOperation.get_LogicalName", val);
  }
  LinkStatus get_InterchangeCheck(bool* val) override {
    return recorder_.Call("DriverOperation.get_InterchangeCheck", val);
  }
  LinkStatus put_InterchangeCheck(bool val) override {
    return recorder_.Call("DriverOperation.put_InterchangeCheck", val);
  }
  LinkStatus get_Cache(bool* val) override { return recorder_.Call("DriverOperation.get_Cache", val); }
  LinkStatus put_Cache(bool val) override { return recorder_.Call("DriverOperation.put_Cache", val); }
  LinkStatus get_QueryInstrumentStatus(bool* val) override {
    return recorder_.Call("DriverOperation.get_QueryInstrumentStatus", val);
  }
  LinkStatus put_QueryInstrumentStatus(bool val) override {
    return recorder_.Call("DriverOperation.put_QueryInstrumentStatus", val);
  }
  LinkStatus get_RangeCheck(bool* val) override { return recorder_.Call("DriverOperation.get_RangeCheck", val); }
  LinkStatus put_RangeCheck(bool val) override { return recorder_.Call("DriverOperation.put_RangeCheck", val); }
  LinkStatus get_RecordCoercions(bool* val) override {
    return recorder_.Call("DriverOperation.get_RecordCoercions", val);
  }
  LinkStatus put_RecordCoercions(bool val) override {
    return recorder_.Call("DriverOperation.put_RecordCoercions", val);
  }
  LinkStatus get_Simulate(bool* val) override { return recorder_.Call("DriverOperation.get_Simulate", val); }
  LinkStatus put_Simulate(bool val) override { return recorder_.Call("DriverOperation.put_Simulate", val); }

 private:
  MockRecorder& recorder_;
};

class MockUtility final : public fgen::LibInherentCapabilityUtility {
 public:
  explicit MockUtility(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus Disable() override { return recorder_.Call("Utility.Disable"); }
  LinkStatus ErrorQuery(std::int32_t* errorCode, std::string* errorMessage) override {
    return recorder_.Call("Utility.ErrorQuery", errorCode, errorMessage);
  }
  LinkStatus LockObject() override { return recorder_.Call("Utility.LockObject"); }
  LinkStatus Reset() override { return recorder_.Call("Utility.Reset"); }
  LinkStatus ResetWithDefaults() override { return recorder_.Call("Utility.ResetWithDefaults"); }
  LinkStatus SelfTest(std::int32_t* testResult, std::string* testMessage) override {
    return recorder_.Call("Utility.SelfTest", testResult, testMessage);
  }
  LinkStatus UnlockObject() override { return recorder_.Call("Utility.UnlockObject"); }

 private:
  MockRecorder& recorder_;
};

class MockOutput final : public fgen::LibFgenOutput {
 public:
  explicit MockOutput(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus get_Enabled(ChannelName channel, bool* val) override {
    return recorder_.Call("Output.get_Enabled", channel, val);
  }
  LinkStatus put_Enabled(ChannelName channel, bool val) override {
    return recorder_.Call("Output.put_Enabled", channel, val);
  }
  LinkStatus get_Impedance(ChannelName channel, double* val) override {
    return recorder_.Call("Output.get_Impedance", channel, val);
  }
  LinkStatus put_Impedance(ChannelName channel, double val) override {
    return recorder_.Call("Output.put_Impedance", channel, val);
  }
  LinkStatus get_OutputMode(std::int32_t* val) override { return recorder_.Call("Output.get_OutputMode", val); }
  LinkStatus put_OutputMode(std::int32_t val) override { return recorder_.Call("Output.put_OutputMode", val); }
  LinkStatus get_DriveMode(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Output.get_DriveMode", channel, val);
  }
  LinkStatus put_DriveMode(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Output.put_DriveMode", channel, val);
  }
  LinkStatus get_OperationMode(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Output.get_OperationMode", channel, val);
  }
  LinkStatus put_OperationMode(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Output.put_OperationMode", channel, val);
  }
  LinkStatus get_ReferenceClockSource(std::int32_t* val) override {
    return recorder_.Call("Output.get_ReferenceClockSource", val);
  }
  LinkStatus put_ReferenceClockSource(std::int32_t val) override {
    return recorder_.Call("Output.put_ReferenceClockSource", val);
  }
  LinkStatus get_ChannelOutputMode(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Output.get_ChannelOutputMode", channel, val);
  }
  LinkStatus put_ChannelOutputMode(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Output.put_ChannelOutputMode", channel, val);
  }
  LinkStatus get_FilterEnabled(ChannelName channel, bool* val) override {
    return recorder_.Call("Output.get_FilterEnabled", channel, val);
  }
  LinkStatus put_FilterEnabled(ChannelName channel, bool val) override {
    return recorder_.Call("Output.put_FilterEnabled", channel, val);
  }
  LinkStatus get_Count(std::int32_t* val) override { return recorder_.Call("Output.get_Count", val); }
  std::string get_Name(std::int32_t index) override { return recorder_.Value<std::string>("Output.get_Name", index); }
  LinkStatus get_Range(ChannelName channel, double* val) override {
    return recorder_.Call("Output.get_Range", channel, val);
  }
  LinkStatus put_Range(ChannelName channel, double val) override {
    return recorder_.Call("Output.put_Range", channel, val);
  }
  LinkStatus get_SenseEnabled(ChannelName channel, bool* val) override {
    return recorder_.Call("Output.get_SenseEnabled", channel, val);
  }
  LinkStatus put_SenseEnabled(ChannelName channel, bool val) override {
    return recorder_.Call("Output.put_SenseEnabled", channel, val);
  }
  LinkStatus get_Value(ChannelName channel, double* val) override {
    return recorder_.Call("Output.get_Value", channel, val);
  }
  LinkStatus get_ActualRange(ChannelName channel, double* val) override {
    return recorder_.Call("Output.get_ActualRange", channel, val);
  }

 private:
  MockRecorder& recorder_;
};

class MockTrigger final : public fgen::LibFgenTrigger {
 public:
  explicit MockTrigger(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus SendSoftwareTrigger() override { return recorder_.Call("Trigger.SendSoftwareTrigger"); }
  LinkStatus get_BurstCount(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Trigger.get_BurstCount", channel, val);
  }
  LinkStatus put_BurstCount(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Trigger.put_BurstCount", channel, val);
  }
  LinkStatus get_InternalRate(double* val) override { return recorder_.Call("Trigger.get_InternalRate", val); }
  LinkStatus put_InternalRate(double val) override { return recorder_.Call("Trigger.put_InternalRate", val); }
  LinkStatus get_Source(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Trigger.get_Source", channel, val);
  }
  LinkStatus put_Source(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Trigger.put_Source", channel, val);
  }
  LinkStatus get_Slope(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Trigger.get_Slope", channel, val);
  }
  LinkStatus put_Slope(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Trigger.put_Slope", channel, val);
  }
  LinkStatus get_BackplaneSource(std::int32_t* val) override {
    return recorder_.Call("Trigger.get_BackplaneSource", val);
  }
  LinkStatus put_BackplaneSource(std::int32_t val) override {
    return recorder_.Call("Trigger.put_BackplaneSource", val);
  }

 private:
  MockRecorder& recorder_;
};

class MockStandardWaveform final : public fgen::LibFgenStandardWaveform {
 public:
  explicit MockStandardWaveform(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus Configure(ChannelName channel, std::int32_t waveform, double amplitude, double dcOffset, double frequency,
                       double startPhase) override {
    return recorder_.Call("StandardWaveform.Configure", channel, waveform, amplitude, dcOffset, frequency, startPhase);
  }
  LinkStatus get_DutyCycleHigh(ChannelName channel, double* val) override {
    return recorder_.Call("StandardWaveform.get_DutyCycleHigh", channel, val);
  }
  LinkStatus put_DutyCycleHigh(ChannelName channel, double val) override {
    return recorder_.Call("StandardWaveform.put_DutyCycleHigh", channel, val);
  }
  LinkStatus get_Amplitude(ChannelName channel, double* val) override {
    return recorder_.Call("StandardWaveform.get_Amplitude", channel, val);
  }
  LinkStatus put_Amplitude(ChannelName channel, double val) override {
    return recorder_.Call("StandardWaveform.put_Amplitude", channel, val);
  }
  LinkStatus get_DCOffset(ChannelName channel, double* val) override {
    return recorder_.Call("StandardWaveform.get_DCOffset", channel, val);
  }
  LinkStatus put_DCOffset(ChannelName channel, double val) override {
    return recorder_.Call("StandardWaveform.put_DCOffset", channel, val);
  }
  LinkStatus get_Frequency(ChannelName channel, double* val) override {
    return recorder_.Call("StandardWaveform.get_Frequency", channel, val);
  }
  LinkStatus put_Frequency(ChannelName channel, double val) override {
    return recorder_.Call("StandardWaveform.put_Frequency", channel, val);
  }
  LinkStatus get_StartPhase(ChannelName channel, double* val) override {
    return recorder_.Call("StandardWaveform.get_StartPhase", channel, val);
  }
  LinkStatus put_StartPhase(ChannelName channel, double val) override {
    return recorder_.Call("StandardWaveform.put_StartPhase", channel, val);
  }
  LinkStatus get_Waveform(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("StandardWaveform.get_Waveform", channel, val);
  }
  LinkStatus put_Waveform(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("StandardWaveform.put_Waveform", channel, val);
  }

 private:
  MockRecorder& recorder_;
};

class MockArbitrary final : public fgen::LibFgenArbitrary {
 public:
  explicit MockArbitrary(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus ClearMemory() override { return recorder_.Call("Arbitrary.ClearMemory"); }
  LinkStatus get_Gain(ChannelName channel, double* val) override {
    return recorder_.Call("Arbitrary.get_Gain", channel, val);
  }
  LinkStatus put_Gain(ChannelName channel, double val) override {
    return recorder_.Call("Arbitrary.put_Gain", channel, val);
  }
  LinkStatus get_Offset(ChannelName channel, double* val) override {
    return recorder_.Call("Arbitrary.get_Offset", channel, val);
  }
  LinkStatus put_Offset(ChannelName channel, double val) override {
    return recorder_.Call("Arbitrary.put_Offset", channel, val);
  }
  LinkStatus get_SampleRate(double* val) override { return recorder_.Call("Arbitrary.get_SampleRate", val); }
  LinkStatus put_SampleRate(double val) override { return recorder_.Call("Arbitrary.put_SampleRate", val); }
  LinkStatus get_ChannelSampleRate(ChannelName channel, double* val) override {
    return recorder_.Call("Arbitrary.get_ChannelSampleRate", channel, val);
  }
  LinkStatus put_ChannelSampleRate(ChannelName channel, double val) override {
    return recorder_.Call("Arbitrary.put_ChannelSampleRate", channel, val);
  }

 private:
  MockRecorder& recorder_;
};

class MockArbitraryWaveform final : public fgen::LibFgenArbitraryWaveform {
 public:
  explicit MockArbitraryWaveform(MockRecorder& recorder) : recorder_(recorder) {}
  std::int32_t Create(const std::vector<double>& samples) override {
    return recorder_.Value<std::int32_t>("Arbitrary.Waveform.Create", samples);
  }
  LinkStatus Retrieve(std::int32_t handle, std::vector<double>& samples) override {
    return recorder_.Call("Arbitrary.Waveform.Retrieve", handle, samples);
  }
  LinkStatus Clear(std::int32_t handle) override { return recorder_.Call("Arbitrary.Waveform.Clear", handle); }
  LinkStatus Configure(ChannelName channel, std::int32_t handle, double gain, double offset) override {
    return recorder_.Call("Arbitrary.Waveform.Configure", channel, handle, gain, offset);
  }
  LinkStatus get_Frequency(ChannelName channel, double* val) override {
    return recorder_.Call("Arbitrary.Waveform.get_Frequency", channel, val);
  }
  LinkStatus put_Frequency(ChannelName channel, double val) override {
    return recorder_.Call("Arbitrary.Waveform.put_Frequency", channel, val);
  }
  LinkStatus get_NumberWaveformsMax(std::int32_t* val) override {
    return recorder_.Call("Arbitrary.Waveform.get_NumberWaveformsMax", val);
  }
  LinkStatus get_Quantum(std::int32_t* val) override { return recorder_.Call("Arbitrary.Waveform.get_Quantum", val); }
  LinkStatus get_SizeMax(std::int32_t* val) override { return recorder_.Call("Arbitrary.Waveform.get_SizeMax", val); }
  LinkStatus get_SizeMin(std::int32_t* val) override { return recorder_.Call("Arbitrary.Waveform.get_SizeMin", val); }
  LinkStatus get_Handle(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Arbitrary.Waveform.get_Handle", channel, val);
  }
  LinkStatus GetList(std::vector<std::int32_t>& handles) override {
    return recorder_.Call("Arbitrary.Waveform.GetList", handles);
  }

 private:
  MockRecorder& recorder_;
};

class MockArbitrarySequence final : public fgen::LibFgenArbitrarySequence {
 public:
  explicit MockArbitrarySequence(MockRecorder& recorder) : recorder_(recorder) {}
  std::int32_t Create(const std::vector<std::int32_t>& waveformHandles,
                      const std::vector<std::int32_t>& loopCounts) override {
    return recorder_.Value<std::int32_t>("Arbitrary.Sequence.Create", waveformHandles, loopCounts);
  }
  LinkStatus Retrieve(std::int32_t handle, std::vector<std::int32_t>& waveformHandles,
                      std::vector<std::int32_t>& loopCounts) override {
    return recorder_.Call("Arbitrary.Sequence.Retrieve", handle, waveformHandles, loopCounts);
  }
  LinkStatus Clear(std::int32_t handle) override { return recorder_.Call("Arbitrary.Sequence.Clear", handle); }
  LinkStatus Configure(ChannelName channel, std::int32_t handle, double gain, double offset) override {
    return recorder_.Call("Arbitrary.Sequence.Configure", channel, handle, gain, offset);
  }
  LinkStatus get_LengthMax(std::int32_t* val) override {
    return recorder_.Call("Arbitrary.Sequence.get_LengthMax", val);
  }
  LinkStatus get_LengthMin(std::int32_t* val) override {
    return recorder_.Call("Arbitrary.Sequence.get_LengthMin", val);
  }
  LinkStatus get_LoopCountMax(std::int32_t* val) override {
    return recorder_.Call("Arbitrary.Sequence.get_LoopCountMax", val);
  }
  LinkStatus get_NumberSequencesMax(std::int32_t* val) override {
    return recorder_.Call("Arbitrary.Sequence.get_NumberSequencesMax", val);
  }
  LinkStatus GetList(std::vector<std::int32_t>& handles) override {
    return recorder_.Call("Arbitrary.Sequence.GetList", handles);
  }
  LinkStatus get_AsyncAdvance(ChannelName channel, bool* val) override {
    return recorder_.Call("Arbitrary.Sequence.get_AsyncAdvance", channel, val);
  }
  LinkStatus put_AsyncAdvance(ChannelName channel, bool val) override {
    return recorder_.Call("Arbitrary.Sequence.put_AsyncAdvance", channel, val);
  }

 private:
  MockRecorder& recorder_;
};

class MockAM final : public fgen::LibFgenAM {
 public:
  explicit MockAM(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus ConfigureInternal(double depth, std::int32_t waveform, double frequency) override {
    return recorder_.Call("AM.ConfigureInternal", depth, waveform, frequency);
  }
  LinkStatus get_Enabled(ChannelName channel, bool* val) override {
    return recorder_.Call("AM.get_Enabled", channel, val);
  }
  LinkStatus put_Enabled(ChannelName channel, bool val) override {
    return recorder_.Call("AM.put_Enabled", channel, val);
  }
  LinkStatus get_Source(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("AM.get_Source", channel, val);
  }
  LinkStatus put_Source(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("AM.put_Source", channel, val);
  }
  LinkStatus get_InternalDepth(double* val) override { return recorder_.Call("AM.get_InternalDepth", val); }
  LinkStatus put_InternalDepth(double val) override { return recorder_.Call("AM.put_InternalDepth", val); }
  LinkStatus get_InternalFrequency(double* val) override { return recorder_.Call("AM.get_InternalFrequency", val); }
  LinkStatus put_InternalFrequency(double val) override { return recorder_.Call("AM.put_InternalFrequency", val); }
  LinkStatus get_InternalWaveform(std::int32_t* val) override { return recorder_.Call("AM.get_InternalWaveform", val); }
  LinkStatus put_InternalWaveform(std::int32_t val) override { return recorder_.Call("AM.put_InternalWaveform", val); }

 private:
  MockRecorder& recorder_;
};

class MockFM final : public fgen::LibFgenFM {
 public:
  explicit MockFM(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus ConfigureInternal(double deviation, std::int32_t waveform, double frequency) override {
    return recorder_.Call("FM.ConfigureInternal", deviation, waveform, frequency);
  }
  LinkStatus get_Enabled(ChannelName channel, bool* val) override {
    return recorder_.Call("FM.get_Enabled", channel, val);
  }
  LinkStatus put_Enabled(ChannelName channel, bool val) override {
    return recorder_.Call("FM.put_Enabled", channel, val);
  }
  LinkStatus get_Source(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("FM.get_Source", channel, val);
  }
  LinkStatus put_Source(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("FM.put_Source", channel, val);
  }
  LinkStatus get_InternalDeviation(double* val) override { return recorder_.Call("FM.get_InternalDeviation", val); }
  LinkStatus put_InternalDeviation(double val) override { return recorder_.Call("FM.put_InternalDeviation", val); }
  LinkStatus get_InternalFrequency(double* val) override { return recorder_.Call("FM.get_InternalFrequency", val); }
  LinkStatus put_InternalFrequency(double val) override { return recorder_.Call("FM.put_InternalFrequency", val); }
  LinkStatus get_InternalWaveform(std::int32_t* val) override { return recorder_.Call("FM.get_InternalWaveform", val); }
  LinkStatus put_InternalWaveform(std::int32_t val) override { return recorder_.Call("FM.put_InternalWaveform", val); }

 private:
  MockRecorder& recorder_;
};

class MockMarker final : public fgen::LibFgenMarker {
 public:
  explicit MockMarker(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus get_Source(std::string* val) override { return recorder_.Call("Marker.get_Source", val); }
  LinkStatus put_Source(std::string_view val) override { return recorder_.Call("Marker.put_Source", val); }
  LinkStatus get_Width(double* val) override { return recorder_.Call("Marker.get_Width", val); }
  LinkStatus put_Width(double val) override { return recorder_.Call("Marker.put_Width", val); }
  LinkStatus get_Position(std::int32_t handle, std::int32_t* val) override {
    return recorder_.Call("Marker.get_Position", handle, val);
  }
  LinkStatus put_Position(std::int32_t handle, std::int32_t val) override {
    return recorder_.Call("Marker.put_Position", handle, val);
  }
  LinkStatus get_Enabled(bool* val) override { return recorder_.Call("Marker.get_Enabled", val); }
  LinkStatus put_Enabled(bool val) override { return recorder_.Call("Marker.put_Enabled", val); }
  LinkStatus get_Slope(std::int32_t* val) override { return recorder_.Call("Marker.get_Slope", val); }
  LinkStatus put_Slope(std::int32_t val) override { return recorder_.Call("Marker.put_Slope", val); }

 private:
  MockRecorder& recorder_;
};

class MockCalibration final : public fgen::LibFgenCalibration {
 public:
  explicit MockCalibration(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus get_File(std::int32_t calibrationSet, std::int32_t password, std::string* val) override {
    return recorder_.Call("Calibration.get_File", calibrationSet, password, val);
  }
  LinkStatus put_File(std::int32_t calibrationSet, std::int32_t password, std::string_view val) override {
    return recorder_.Call("Calibration.put_File", calibrationSet, password, val);
  }
  LinkStatus get_RouteToInternalDmm(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Calibration.get_RouteToInternalDmm", channel, val);
  }
  LinkStatus put_RouteToInternalDmm(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Calibration.put_RouteToInternalDmm", channel, val);
  }
  LinkStatus Save(std::int32_t calibrationSet, std::int32_t password) override {
    return recorder_.Call("Calibration.Save", calibrationSet, password);
  }
  LinkStatus Load(std::int32_t calibrationSet) override { return recorder_.Call("Calibration.Load", calibrationSet); }
  LinkStatus Read(ChannelName channel, std::int32_t type, double range, bool filter, double* val) override {
    return recorder_.Call("Calibration.Read", channel, type, range, filter, val);
  }
  LinkStatus Write(ChannelName channel, std::int32_t type, double range, bool filter, double val) override {
    return recorder_.Call("Calibration.Write", channel, type, range, filter, val);
  }
  LinkStatus get_DacRaw(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Calibration.get_DacRaw", channel, val);
  }
  LinkStatus put_DacRaw(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Calibration.put_DacRaw", channel, val);
  }
  LinkStatus get_OffsetDacRaw(ChannelName channel, std::int32_t* val) override {
    return recorder_.Call("Calibration.get_OffsetDacRaw", channel, val);
  }
  LinkStatus put_OffsetDacRaw(ChannelName channel, std::int32_t val) override {
    return recorder_.Call("Calibration.put_OffsetDacRaw", channel, val);
  }
  LinkStatus LinearFit(const std::vector<double>& dacValues, const std::vector<double>& measuredValues,
                       std::int32_t terms, std::vector<double>& coefficients) override {
    return recorder_.Call("Calibration.LinearFit", dacValues, measuredValues, terms, coefficients);
  }

 private:
  MockRecorder& recorder_;
};

class MockConfiguration final : public fgen::LibFgenConfiguration {
 public:
  explicit MockConfiguration(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus Delete(std::string_view name) override { return recorder_.Call("Configuration.Delete", name); }
  LinkStatus DeleteAll() override { return recorder_.Call("Configuration.DeleteAll"); }
  LinkStatus Exists(std::string_view name, bool* val) override {
    return recorder_.Call("Configuration.Exists", name, val);
  }
  LinkStatus Load(std::string_view name) override { return recorder_.Call("Configuration.Load", name); }
  LinkStatus Save(std::string_view name) override { return recorder_.Call("Configuration.Save", name); }
  LinkStatus get_Count(std::int32_t* val) override { return recorder_.Call("Configuration.get_Count", val); }
  LinkStatus get_List(std::string* val) override { return recorder_.Call("Configuration.get_List", val); }

 private:
  MockRecorder& recorder_;
};

class MockPlatform final : public fgen::LibFgenPlatform {
 public:
  explicit MockPlatform(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus CloseLogFile() override { return recorder_.Call("Platform.CloseLogFile"); }
  LinkStatus OpenLogFile(std::string_view fileName, std::string_view accessMode) override {
    return recorder_.Call("Platform.OpenLogFile", fileName, accessMode);
  }
  LinkStatus get_SerialNumber(std::string* val) override { return recorder_.Call("Platform.get_SerialNumber", val); }
  LinkStatus get_State(std::int32_t* val) override { return recorder_.Call("Platform.get_State", val); }

 private:
  MockRecorder& recorder_;
};

class MockEvent final : public fgen::LibFgenEvent {
 public:
  explicit MockEvent(MockRecorder& recorder) : recorder_(recorder) {}
  LinkStatus get_Source(std::int32_t* val) override { return recorder_.Call("Event.get_Source", val); }
  LinkStatus put_Source(std::int32_t val) override { return recorder_.Call("Event.put_Source", val); }
  LinkStatus get_Destination(std::int32_t* val) override { return recorder_.Call("Event.get_Destination", val); }
  LinkStatus put_Destination(std::int32_t val) override { return recorder_.Call("Event.put_Destination", val); }
  LinkStatus get_SourceChannel(std::string* val) override { return recorder_.Call("Event.get_SourceChannel", val); }
  LinkStatus put_SourceChannel(std::string_view val) override { return recorder_.Call("Event.put_SourceChannel", val); }
  LinkStatus get_Slope(std::int32_t* val) override { return recorder_.Call("Event.get_Slope", val); }
  LinkStatus put_Slope(std::int32_t val) override { return recorder_.Call("Event.put_Slope", val); }

 private:
  MockRecorder& recorder_;
};
class MockLibFgen final : public fgen::LibFgen {
 public:
  explicit MockLibFgen(MockRecorder& recorder);

  // The option-text overload is the one the driver class calls; the mock
  // opens on success of either and closes on Close.
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset) override;
  LinkStatus Initialize(std::string_view resourceName, bool idQuery, bool reset,
                        std::string_view optionString) override;
  LinkStatus Close() override;
  // Writes the open state, not the recorder's flag.
  LinkStatus get_Initialized(bool* val) override;
  LinkStatus ClearErrorQueue() override { return recorder_.Call("LibFgen.ClearErrorQueue"); }
  LinkStatus AbortGeneration() override { return recorder_.Call("LibFgen.AbortGeneration"); }
  LinkStatus InitiateGeneration() override { return recorder_.Call("LibFgen.InitiateGeneration"); }

  // Whether the implementation counts as initialised; tests may set it.
  bool open = false;

 private:
  LinkStatus Opened(LinkStatus status);

  MockRecorder& recorder_;
  MockIdentity identity_{recorder_};
  MockDriverOperation driverOperation_{recorder_};
  MockUtility utility_{recorder_};
  MockOutput output_{recorder_};
  MockTrigger trigger_{recorder_};
  MockStandardWaveform standardWaveform_{recorder_};
  MockArbitrary arbitrary_{recorder_};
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
