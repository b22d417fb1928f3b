/*
 * Records every call a driver makes into its function-generator library and answers it from one
 * shared script. MockLib points its group slots at thirteen member mocks, two of them through the
 * Arbitrary group, and each mock method passes its own name and arguments to the single CallLog
 * that MockLib owns. CallLog first formats and stores a log line and throws the scripted exception
 * if one is set. Only when Script::fill is on does it then overwrite pointer outputs and non-const
 * vector outputs with scripted values. It finally returns the scripted status, text or handle.
 * Because every group shares one log and one script, a script set once applies to all groups, and
 * the lines build up in call order across groups.
 */
#pragma once
// A recording stand-in for the implementation's thirteen capability groups:
// every operation writes one line of its group, name and inputs into the
// log ("Output.put_Impedance(CH1, 1000.5)"), then does what the script says:
// throw a record, or fill its outputs and return a status.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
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
#include "link/status/QARNException.h"

namespace qarn::driver::testing {

using fgen::ChannelName;

// What every operation does until the script changes.
struct Script {
  // Returned by every Call, whether or not outputs are filled; Returning ignores it.
  link::LinkStatus status = 0;
  // When set, it is thrown after the line is logged and before any output is filled, so a throwing
  // call leaves its outputs as the caller had them and returns nothing.
  std::optional<link::QARNException> thrown;
  // Gates only the pointer and vector outputs; the text and handle that Returning gives back do
  // not depend on it.
  bool fill = false;  // write the outputs below; otherwise leave them alone
  // Written into bool* outputs.
  bool flag = true;
  // Written into std::int32_t* outputs.
  std::int32_t number = 1000;
  // Written into double* outputs.
  double real = 2.5;
  // Written into std::string* outputs, and also returned by every std::string-returning operation
  // even when fill is off.
  std::string text = "CH2";
  // Returned by Returning for any result type other than std::string, whatever fill says.
  std::int32_t handle = 77;  // what Create returns
  // Copied into each non-const std::vector<double> parameter of a call.
  std::vector<double> reals{1.5, -2.5, 3.25};
  // Copied into the first non-const std::vector<std::int32_t> parameter of a call.
  std::vector<std::int32_t> numbers{4, 5, 6};
  // Copied into the second and any later non-const std::vector<std::int32_t> parameters of the
  // same call.
  std::vector<std::int32_t> moreNumbers{7, 8, 9};
};

// Shared by every mock of one MockLib: the script is public so it can be changed between calls,
// and lines only ever grows, one entry per logged operation.
class CallLog {
 public:
  // Read afresh on each call, so a change takes effect from the next operation onward.
  Script script;
  // One formatted entry per call, in the order the calls happened, such as
  // "Output.get_Impedance(...)" with the pointer output left out.
  std::vector<std::string> lines;

  // Serves every operation that returns a status.
  template <class... Args>
  link::LinkStatus Call(std::string_view name, Args&&... args) {
    // May throw; when it does, nothing below runs, so no output is written and no status is
    // returned.
    Enter<Args...>(name, args...);
    // The comma fold runs Fill on the arguments left to right, which is what lets the counter tell
    // the first vector output from the second; the [[maybe_unused]] covers operations with no
    // arguments, where the fold is empty.
    [[maybe_unused]] int vectorOutputs = 0;
    (Fill(args, vectorOutputs), ...);
    // Returned even when the outputs were filled, so a nonzero status can arrive together with
    // filled values.
    return script.status;
  }

  // Serves operations that return a value instead of a status: std::string for get_Name and
  // std::int32_t for the Create operations.
  template <class R, class... Args>
  R Returning(std::string_view name, Args&&... args) {
    // Logs and may throw exactly as Call does.
    Enter<Args...>(name, args...);
    // Outputs are filled here too, although the Create operations shown pass only const vectors,
    // which Fill leaves untouched.
    [[maybe_unused]] int vectorOutputs = 0;
    (Fill(args, vectorOutputs), ...);
    // Chosen at compile time: a std::string result gets the scripted text (for example get_Name(3)
    // returns "CH2" by default). Any other R is built from the handle.
    if constexpr (std::is_same_v<R, std::string>) {
      return script.text;
    } else {
      return script.handle;
    }
  }

 private:
  // Builds the line from the name and every argument that counts as an input, appends it, and only
  // then throws any scripted exception.
  template <class... Args>
  void Enter(std::string_view name, Args&&... args) {
    // A fresh stream per call, so precision and flags set here never leak between lines.
    std::ostringstream line;
    // Uses the default notation with 15 significant digits. For example, 1234567.5 prints as
    // "1234567.5", where the default 6 digits would give "1.23457e+06", and 1.0/3 prints as
    // 0.333333333333333.
    line.precision(15);
    // Makes bool inputs appear as true/false rather than 1/0.
    line << std::boolalpha << name << '(';
    // Tracks whether a separator is due; skipped outputs leave it unchanged. It is marked
    // [[maybe_unused]] for calls with no arguments.
    [[maybe_unused]] bool first = true;
    (Write<Args>(line, first, args), ...);
    line << ')';
    // The line is stored before the throw, so a scripted failure still shows up in lines.
    lines.push_back(line.str());
    // Copies the stored exception out, so the same script can throw again on every later call.
    if (script.thrown) {
      throw *script.thrown;
    }
  }

  // Pointers and lists the operation may change are outputs, not logged.
  template <class Arg, class T>
  static void Write(std::ostringstream& line, bool& first, const T& value) {
    using U = std::remove_reference_t<Arg>;
    // Arg is the deduced forwarding type. Because every mock passes its named parameters, Arg is
    // always an lvalue reference, so constness is what separates output vectors
    // (std::vector<double>&) from input vectors (const std::vector<double>&). Arithmetic types and
    // ChannelName are exempted because their by-value parameters also arrive as non-const lvalues.
    if constexpr (std::is_pointer_v<U> || (std::is_lvalue_reference_v<Arg> && !std::is_const_v<U> &&
                                           !std::is_arithmetic_v<U> && !std::is_same_v<U, ChannelName>)) {
      // Skipped arguments write nothing and leave the separator flag as it was, so no stray ", "
      // appears.
      return;
    } else {
      // Puts a separator before every printed argument except the first. For example,
      // Calibration.Read(ch, 3, 0.5, true, &out) logs "Calibration.Read(<ch>, 3, 0.5, true)".
      line << (first ? "" : ", ");
      first = false;
      // T comes from const T& and so carries no const; const input vectors match here and print as
      // lists.
      if constexpr (std::is_same_v<T, std::vector<double>> || std::is_same_v<T, std::vector<std::int32_t>>) {
        line << '{';
        // An empty vector prints as "{}"; the elements use the same 15-digit precision, so {1.5,
        // -2.5} prints as written.
        for (std::size_t i = 0; i < value.size(); ++i) {
          line << (i == 0 ? "" : ", ") << value[i];
        }
        line << '}';
      } else {
        // Everything else, ChannelName included, goes through operator<<, so each logged type
        // needs one.
        line << value;
      }
    }
  }

  // T is deduced as an lvalue reference, so U keeps any const. A const input vector matches none
  // of the branches and is never overwritten.
  template <class T>
  void Fill(T&& arg, int& vectorOutputs) {
    using U = std::remove_reference_t<T>;
    // With fill off, the call still logs and returns its status, but every output keeps whatever
    // the caller had put there.
    if (!script.fill) {
      return;
    }
    // Only these four pointee types are written; pointers to any other type are left alone.
    if constexpr (std::is_same_v<U, bool*>) {
      *arg = script.flag;
    } else if constexpr (std::is_same_v<U, std::int32_t*>) {
      *arg = script.number;
    } else if constexpr (std::is_same_v<U, double*>) {
      *arg = script.real;
    } else if constexpr (std::is_same_v<U, std::string*>) {
      *arg = script.text;
    } else if constexpr (std::is_same_v<U, std::vector<double>>) {
      // Each non-const double vector in the call receives the same scripted list, replacing its
      // earlier size and contents.
      arg = script.reals;
    } else if constexpr (std::is_same_v<U, std::vector<std::int32_t>>) {
      // The counter starts at zero in each call. In ArbitrarySequence.Retrieve(5, a, b), a becomes
      // {4, 5, 6} and b becomes {7, 8, 9}, and a single GetList output gets {4, 5, 6}.
      arg = vectorOutputs++ == 0 ? script.numbers : script.moreNumbers;
    }
  }
};

// Each Output operation logs under the "Output." prefix: channel and value inputs appear in the
// line, and the pointer results are filled from the script.
class MockOutput : public fgen::LibFgenOutput {
 public:
  // Keeps only a reference, so the CallLog has to outlive the mock.
  explicit MockOutput(CallLog& log) : log_(log) {}
  link::LinkStatus get_Enabled(ChannelName a0, bool* a1) override { return log_.Call("Output.get_Enabled", a0, a1); }
  link::LinkStatus put_Enabled(ChannelName a0, bool a1) override { return log_.Call("Output.put_Enabled", a0, a1); }
  link::LinkStatus get_Impedance(ChannelName a0, double* a1) override { return log_.Call("Output.get_Impedance", a0, a1); }
  link::LinkStatus put_Impedance(ChannelName a0, double a1) override { return log_.Call("Output.put_Impedance", a0, a1); }
  // Operations with no channel log just the value, for example "Output.put_OutputMode(2)" or, for
  // the getter, "Output.get_OutputMode()".
  link::LinkStatus get_OutputMode(std::int32_t* a0) override { return log_.Call("Output.get_OutputMode", a0); }
  link::LinkStatus put_OutputMode(std::int32_t a0) override { return log_.Call("Output.put_OutputMode", a0); }
  link::LinkStatus get_DriveMode(ChannelName a0, std::int32_t* a1) override { return log_.Call("Output.get_DriveMode", a0, a1); }
  link::LinkStatus put_DriveMode(ChannelName a0, std::int32_t a1) override { return log_.Call("Output.put_DriveMode", a0, a1); }
  link::LinkStatus get_OperationMode(ChannelName a0, std::int32_t* a1) override { return log_.Call("Output.get_OperationMode", a0, a1); }
  link::LinkStatus put_OperationMode(ChannelName a0, std::int32_t a1) override { return log_.Call("Output.put_OperationMode", a0, a1); }
  link::LinkStatus get_ReferenceClockSource(std::int32_t* a0) override { return log_.Call("Output.get_ReferenceClockSource", a0); }
  link::LinkStatus put_ReferenceClockSource(std::int32_t a0) override { return log_.Call("Output.put_ReferenceClockSource", a0); }
  link::LinkStatus get_ChannelOutputMode(ChannelName a0, std::int32_t* a1) override { return log_.Call("Output.get_ChannelOutputMode", a0, a1); }
  link::LinkStatus put_ChannelOutputMode(ChannelName a0, std::int32_t a1) override { return log_.Call("Output.put_ChannelOutputMode", a0, a1); }
  link::LinkStatus get_FilterEnabled(ChannelName a0, bool* a1) override { return log_.Call("Output.get_FilterEnabled", a0, a1); }
  link::LinkStatus put_FilterEnabled(ChannelName a0, bool a1) override { return log_.Call("Output.put_FilterEnabled", a0, a1); }
  link::LinkStatus get_Count(std::int32_t* a0) override { return log_.Call("Output.get_Count", a0); }
  // The only Output operation without a status: it returns the scripted text, "CH2" by default,
  // whether or not fill is set.
  std::string get_Name(std::int32_t a0) override { return log_.Returning<std::string>("Output.get_Name", a0); }
  link::LinkStatus get_Range(ChannelName a0, double* a1) override { return log_.Call("Output.get_Range", a0, a1); }
  link::LinkStatus put_Range(ChannelName a0, double a1) override { return log_.Call("Output.put_Range", a0, a1); }
  link::LinkStatus get_SenseEnabled(ChannelName a0, bool* a1) override { return log_.Call("Output.get_SenseEnabled", a0, a1); }
  link::LinkStatus put_SenseEnabled(ChannelName a0, bool a1) override { return log_.Call("Output.put_SenseEnabled", a0, a1); }
  link::LinkStatus get_Value(ChannelName a0, double* a1) override { return log_.Call("Output.get_Value", a0, a1); }
  // With fill on, the read-back value is always script.real (2.5 by default), whatever was put
  // before; the mock keeps no state of its own.
  link::LinkStatus get_ActualRange(ChannelName a0, double* a1) override { return log_.Call("Output.get_ActualRange", a0, a1); }

 private:
  CallLog& log_;
};

// Standard-waveform settings are logged under "StandardWaveform."; Configure logs all six of its
// inputs in order.
class MockStandardWaveform : public fgen::LibFgenStandardWaveform {
 public:
  explicit MockStandardWaveform(CallLog& log) : log_(log) {}
  link::LinkStatus Configure(ChannelName a0, std::int32_t a1, double a2, double a3, double a4, double a5) override { return log_.Call("StandardWaveform.Configure", a0, a1, a2, a3, a4, a5); }
  link::LinkStatus get_DutyCycleHigh(ChannelName a0, double* a1) override { return log_.Call("StandardWaveform.get_DutyCycleHigh", a0, a1); }
  link::LinkStatus put_DutyCycleHigh(ChannelName a0, double a1) override { return log_.Call("StandardWaveform.put_DutyCycleHigh", a0, a1); }
  link::LinkStatus get_Amplitude(ChannelName a0, double* a1) override { return log_.Call("StandardWaveform.get_Amplitude", a0, a1); }
  link::LinkStatus put_Amplitude(ChannelName a0, double a1) override { return log_.Call("StandardWaveform.put_Amplitude", a0, a1); }
  link::LinkStatus get_DCOffset(ChannelName a0, double* a1) override { return log_.Call("StandardWaveform.get_DCOffset", a0, a1); }
  link::LinkStatus put_DCOffset(ChannelName a0, double a1) override { return log_.Call("StandardWaveform.put_DCOffset", a0, a1); }
  link::LinkStatus get_Frequency(ChannelName a0, double* a1) override { return log_.Call("StandardWaveform.get_Frequency", a0, a1); }
  link::LinkStatus put_Frequency(ChannelName a0, double a1) override { return log_.Call("StandardWaveform.put_Frequency", a0, a1); }
  link::LinkStatus get_StartPhase(ChannelName a0, double* a1) override { return log_.Call("StandardWaveform.get_StartPhase", a0, a1); }
  link::LinkStatus put_StartPhase(ChannelName a0, double a1) override { return log_.Call("StandardWaveform.put_StartPhase", a0, a1); }
  link::LinkStatus get_Waveform(ChannelName a0, std::int32_t* a1) override { return log_.Call("StandardWaveform.get_Waveform", a0, a1); }
  link::LinkStatus put_Waveform(ChannelName a0, std::int32_t a1) override { return log_.Call("StandardWaveform.put_Waveform", a0, a1); }

 private:
  CallLog& log_;
};

// Trigger operations; SendSoftwareTrigger has no arguments and logs
// "Trigger.SendSoftwareTrigger()".
class MockTrigger : public fgen::LibFgenTrigger {
 public:
  explicit MockTrigger(CallLog& log) : log_(log) {}
  link::LinkStatus SendSoftwareTrigger() override { return log_.Call("Trigger.SendSoftwareTrigger"); }
  link::LinkStatus get_BurstCount(ChannelName a0, std::int32_t* a1) override { return log_.Call("Trigger.get_BurstCount", a0, a1); }
  link::LinkStatus put_BurstCount(ChannelName a0, std::int32_t a1) override { return log_.Call("Trigger.put_BurstCount", a0, a1); }
  link::LinkStatus get_InternalRate(double* a0) override { return log_.Call("Trigger.get_InternalRate", a0); }
  link::LinkStatus put_InternalRate(double a0) override { return log_.Call("Trigger.put_InternalRate", a0); }
  link::LinkStatus get_Source(ChannelName a0, std::int32_t* a1) override { return log_.Call("Trigger.get_Source", a0, a1); }
  link::LinkStatus put_Source(ChannelName a0, std::int32_t a1) override { return log_.Call("Trigger.put_Source", a0, a1); }
  link::LinkStatus get_Slope(ChannelName a0, std::int32_t* a1) override { return log_.Call("Trigger.get_Slope", a0, a1); }
  link::LinkStatus put_Slope(ChannelName a0, std::int32_t a1) override { return log_.Call("Trigger.put_Slope", a0, a1); }
  link::LinkStatus get_BackplaneSource(std::int32_t* a0) override { return log_.Call("Trigger.get_BackplaneSource", a0); }
  link::LinkStatus put_BackplaneSource(std::int32_t a0) override { return log_.Call("Trigger.put_BackplaneSource", a0); }

 private:
  CallLog& log_;
};

// Marker operations, logged under "Marker."; get_Source receives script.text when fill is on.
class MockMarker : public fgen::LibFgenMarker {
 public:
  explicit MockMarker(CallLog& log) : log_(log) {}
  link::LinkStatus get_Source(std::string* a0) override { return log_.Call("Marker.get_Source", a0); }
  link::LinkStatus put_Source(std::string_view a0) override { return log_.Call("Marker.put_Source", a0); }
  link::LinkStatus get_Width(double* a0) override { return log_.Call("Marker.get_Width", a0); }
  link::LinkStatus put_Width(double a0) override { return log_.Call("Marker.put_Width", a0); }
  // The index a0 is an input and is logged; only a1 is filled, with script.number.
  link::LinkStatus get_Position(std::int32_t a0, std::int32_t* a1) override { return log_.Call("Marker.get_Position", a0, a1); }
  link::LinkStatus put_Position(std::int32_t a0, std::int32_t a1) override { return log_.Call("Marker.put_Position", a0, a1); }
  link::LinkStatus get_Enabled(bool* a0) override { return log_.Call("Marker.get_Enabled", a0); }
  link::LinkStatus put_Enabled(bool a0) override { return log_.Call("Marker.put_Enabled", a0); }
  link::LinkStatus get_Slope(std::int32_t* a0) override { return log_.Call("Marker.get_Slope", a0); }
  link::LinkStatus put_Slope(std::int32_t a0) override { return log_.Call("Marker.put_Slope", a0); }

 private:
  CallLog& log_;
};

// Amplitude-modulation operations; ConfigureInternal logs its double, std::int32_t and double
// inputs.
class MockAM : public fgen::LibFgenAM {
 public:
  explicit MockAM(CallLog& log) : log_(log) {}
  link::LinkStatus ConfigureInternal(double a0, std::int32_t a1, double a2) override { return log_.Call("AM.ConfigureInternal", a0, a1, a2); }
  link::LinkStatus get_Enabled(ChannelName a0, bool* a1) override { return log_.Call("AM.get_Enabled", a0, a1); }
  link::LinkStatus put_Enabled(ChannelName a0, bool a1) override { return log_.Call("AM.put_Enabled", a0, a1); }
  link::LinkStatus get_Source(ChannelName a0, std::int32_t* a1) override { return log_.Call("AM.get_Source", a0, a1); }
  link::LinkStatus put_Source(ChannelName a0, std::int32_t a1) override { return log_.Call("AM.put_Source", a0, a1); }
  link::LinkStatus get_InternalDepth(double* a0) override { return log_.Call("AM.get_InternalDepth", a0); }
  link::LinkStatus put_InternalDepth(double a0) override { return log_.Call("AM.put_InternalDepth", a0); }
  link::LinkStatus get_InternalFrequency(double* a0) override { return log_.Call("AM.get_InternalFrequency", a0); }
  link::LinkStatus put_InternalFrequency(double a0) override { return log_.Call("AM.put_InternalFrequency", a0); }
  link::LinkStatus get_InternalWaveform(std::int32_t* a0) override { return log_.Call("AM.get_InternalWaveform", a0); }
  link::LinkStatus put_InternalWaveform(std::int32_t a0) override { return log_.Call("AM.put_InternalWaveform", a0); }

 private:
  CallLog& log_;
};

// Frequency-modulation operations, shaped exactly like the AM mock but with the "FM." prefix.
class MockFM : public fgen::LibFgenFM {
 public:
  explicit MockFM(CallLog& log) : log_(log) {}
  link::LinkStatus ConfigureInternal(double a0, std::int32_t a1, double a2) override { return log_.Call("FM.ConfigureInternal", a0, a1, a2); }
  link::LinkStatus get_Enabled(ChannelName a0, bool* a1) override { return log_.Call("FM.get_Enabled", a0, a1); }
  link::LinkStatus put_Enabled(ChannelName a0, bool a1) override { return log_.Call("FM.put_Enabled", a0, a1); }
  link::LinkStatus get_Source(ChannelName a0, std::int32_t* a1) override { return log_.Call("FM.get_Source", a0, a1); }
  link::LinkStatus put_Source(ChannelName a0, std::int32_t a1) override { return log_.Call("FM.put_Source", a0, a1); }
  link::LinkStatus get_InternalDeviation(double* a0) override { return log_.Call("FM.get_InternalDeviation", a0); }
  link::LinkStatus put_InternalDeviation(double a0) override { return log_.Call("FM.put_InternalDeviation", a0); }
  link::LinkStatus get_InternalFrequency(double* a0) override { return log_.Call("FM.get_InternalFrequency", a0); }
  link::LinkStatus put_InternalFrequency(double a0) override { return log_.Call("FM.put_InternalFrequency", a0); }
  link::LinkStatus get_InternalWaveform(std::int32_t* a0) override { return log_.Call("FM.get_InternalWaveform", a0); }
  link::LinkStatus put_InternalWaveform(std::int32_t a0) override { return log_.Call("FM.put_InternalWaveform", a0); }

 private:
  CallLog& log_;
};

// Besides its own operations, this object carries the Waveform and Sequence slots that MockLib
// points at the two mocks below.
class MockArbitrary : public fgen::LibFgenArbitrary {
 public:
  explicit MockArbitrary(CallLog& log) : log_(log) {}
  link::LinkStatus ClearMemory() override { return log_.Call("Arbitrary.ClearMemory"); }
  link::LinkStatus get_Gain(ChannelName a0, double* a1) override { return log_.Call("Arbitrary.get_Gain", a0, a1); }
  link::LinkStatus put_Gain(ChannelName a0, double a1) override { return log_.Call("Arbitrary.put_Gain", a0, a1); }
  link::LinkStatus get_Offset(ChannelName a0, double* a1) override { return log_.Call("Arbitrary.get_Offset", a0, a1); }
  link::LinkStatus put_Offset(ChannelName a0, double a1) override { return log_.Call("Arbitrary.put_Offset", a0, a1); }
  link::LinkStatus get_SampleRate(double* a0) override { return log_.Call("Arbitrary.get_SampleRate", a0); }
  link::LinkStatus put_SampleRate(double a0) override { return log_.Call("Arbitrary.put_SampleRate", a0); }
  link::LinkStatus get_ChannelSampleRate(ChannelName a0, double* a1) override { return log_.Call("Arbitrary.get_ChannelSampleRate", a0, a1); }
  link::LinkStatus put_ChannelSampleRate(ChannelName a0, double a1) override { return log_.Call("Arbitrary.put_ChannelSampleRate", a0, a1); }

 private:
  CallLog& log_;
};

// Reached through Arbitrary->Waveform rather than directly from the root.
class MockArbitraryWaveform : public fgen::LibFgenArbitraryWaveform {
 public:
  explicit MockArbitraryWaveform(CallLog& log) : log_(log) {}
  // The sample list is const, so it is printed as a list and never filled. The result is
  // script.handle (77 by default), not a status.
  std::int32_t Create(const std::vector<double>& a0) override { return log_.Returning<std::int32_t>("ArbitraryWaveform.Create", a0); }
  // a1 is a non-const vector, so it is left out of the line and, with fill on, replaced by {1.5,
  // -2.5, 3.25}.
  link::LinkStatus Retrieve(std::int32_t a0, std::vector<double>& a1) override { return log_.Call("ArbitraryWaveform.Retrieve", a0, a1); }
  link::LinkStatus Clear(std::int32_t a0) override { return log_.Call("ArbitraryWaveform.Clear", a0); }
  link::LinkStatus Configure(ChannelName a0, std::int32_t a1, double a2, double a3) override { return log_.Call("ArbitraryWaveform.Configure", a0, a1, a2, a3); }
  link::LinkStatus get_Frequency(ChannelName a0, double* a1) override { return log_.Call("ArbitraryWaveform.get_Frequency", a0, a1); }
  link::LinkStatus put_Frequency(ChannelName a0, double a1) override { return log_.Call("ArbitraryWaveform.put_Frequency", a0, a1); }
  link::LinkStatus get_NumberWaveformsMax(std::int32_t* a0) override { return log_.Call("ArbitraryWaveform.get_NumberWaveformsMax", a0); }
  link::LinkStatus get_Quantum(std::int32_t* a0) override { return log_.Call("ArbitraryWaveform.get_Quantum", a0); }
  link::LinkStatus get_SizeMax(std::int32_t* a0) override { return log_.Call("ArbitraryWaveform.get_SizeMax", a0); }
  link::LinkStatus get_SizeMin(std::int32_t* a0) override { return log_.Call("ArbitraryWaveform.get_SizeMin", a0); }
  link::LinkStatus get_Handle(ChannelName a0, std::int32_t* a1) override { return log_.Call("ArbitraryWaveform.get_Handle", a0, a1); }
  // The handle list, with fill on, becomes script.numbers, since it is the call's only int32
  // vector.
  link::LinkStatus GetList(std::vector<std::int32_t>& a0) override { return log_.Call("ArbitraryWaveform.GetList", a0); }

 private:
  CallLog& log_;
};

// Reached through Arbitrary->Sequence.
class MockArbitrarySequence : public fgen::LibFgenArbitrarySequence {
 public:
  explicit MockArbitrarySequence(CallLog& log) : log_(log) {}
  // Both const lists are logged, for example "ArbitrarySequence.Create({1, 2}, {3, 3})", and the
  // call returns script.handle.
  std::int32_t Create(const std::vector<std::int32_t>& a0, const std::vector<std::int32_t>& a1) override { return log_.Returning<std::int32_t>("ArbitrarySequence.Create", a0, a1); }
  // Two int32 vector outputs in one call: a1 takes numbers and a2 takes moreNumbers, following the
  // per-call counter in Fill.
  link::LinkStatus Retrieve(std::int32_t a0, std::vector<std::int32_t>& a1, std::vector<std::int32_t>& a2) override { return log_.Call("ArbitrarySequence.Retrieve", a0, a1, a2); }
  link::LinkStatus Clear(std::int32_t a0) override { return log_.Call("ArbitrarySequence.Clear", a0); }
  link::LinkStatus Configure(ChannelName a0, std::int32_t a1, double a2, double a3) override { return log_.Call("ArbitrarySequence.Configure", a0, a1, a2, a3); }
  link::LinkStatus get_LengthMax(std::int32_t* a0) override { return log_.Call("ArbitrarySequence.get_LengthMax", a0); }
  link::LinkStatus get_LengthMin(std::int32_t* a0) override { return log_.Call("ArbitrarySequence.get_LengthMin", a0); }
  link::LinkStatus get_LoopCountMax(std::int32_t* a0) override { return log_.Call("ArbitrarySequence.get_LoopCountMax", a0); }
  link::LinkStatus get_NumberSequencesMax(std::int32_t* a0) override { return log_.Call("ArbitrarySequence.get_NumberSequencesMax", a0); }
  link::LinkStatus GetList(std::vector<std::int32_t>& a0) override { return log_.Call("ArbitrarySequence.GetList", a0); }
  link::LinkStatus get_AsyncAdvance(ChannelName a0, bool* a1) override { return log_.Call("ArbitrarySequence.get_AsyncAdvance", a0, a1); }
  link::LinkStatus put_AsyncAdvance(ChannelName a0, bool a1) override { return log_.Call("ArbitrarySequence.put_AsyncAdvance", a0, a1); }

 private:
  CallLog& log_;
};

// Calibration operations: a mix of string, integer, double and vector outputs, each filled by
// type.
class MockCalibration : public fgen::LibFgenCalibration {
 public:
  explicit MockCalibration(CallLog& log) : log_(log) {}
  // a2 receives script.text when fill is on.
  link::LinkStatus get_File(std::int32_t a0, std::int32_t a1, std::string* a2) override { return log_.Call("Calibration.get_File", a0, a1, a2); }
  link::LinkStatus put_File(std::int32_t a0, std::int32_t a1, std::string_view a2) override { return log_.Call("Calibration.put_File", a0, a1, a2); }
  link::LinkStatus get_RouteToInternalDmm(ChannelName a0, std::int32_t* a1) override { return log_.Call("Calibration.get_RouteToInternalDmm", a0, a1); }
  link::LinkStatus put_RouteToInternalDmm(ChannelName a0, std::int32_t a1) override { return log_.Call("Calibration.put_RouteToInternalDmm", a0, a1); }
  link::LinkStatus Save(std::int32_t a0, std::int32_t a1) override { return log_.Call("Calibration.Save", a0, a1); }
  link::LinkStatus Load(std::int32_t a0) override { return log_.Call("Calibration.Load", a0); }
  // Logs the channel, the std::int32_t, the double and the bool; only a4 is filled, with
  // script.real.
  link::LinkStatus Read(ChannelName a0, std::int32_t a1, double a2, bool a3, double* a4) override { return log_.Call("Calibration.Read", a0, a1, a2, a3, a4); }
  link::LinkStatus Write(ChannelName a0, std::int32_t a1, double a2, bool a3, double a4) override { return log_.Call("Calibration.Write", a0, a1, a2, a3, a4); }
  link::LinkStatus get_DacRaw(ChannelName a0, std::int32_t* a1) override { return log_.Call("Calibration.get_DacRaw", a0, a1); }
  link::LinkStatus put_DacRaw(ChannelName a0, std::int32_t a1) override { return log_.Call("Calibration.put_DacRaw", a0, a1); }
  link::LinkStatus get_OffsetDacRaw(ChannelName a0, std::int32_t* a1) override { return log_.Call("Calibration.get_OffsetDacRaw", a0, a1); }
  link::LinkStatus put_OffsetDacRaw(ChannelName a0, std::int32_t a1) override { return log_.Call("Calibration.put_OffsetDacRaw", a0, a1); }
  // a0 and a1 are const inputs and appear as lists alongside a2; a3 is the only output and becomes
  // script.reals.
  link::LinkStatus LinearFit(const std::vector<double>& a0, const std::vector<double>& a1, std::int32_t a2, std::vector<double>& a3) override { return log_.Call("Calibration.LinearFit", a0, a1, a2, a3); }

 private:
  CallLog& log_;
};

// Stored-configuration operations, keyed by name.
class MockConfiguration : public fgen::LibFgenConfiguration {
 public:
  explicit MockConfiguration(CallLog& log) : log_(log) {}
  link::LinkStatus Delete(std::string_view a0) override { return log_.Call("Configuration.Delete", a0); }
  link::LinkStatus DeleteAll() override { return log_.Call("Configuration.DeleteAll"); }
  // a1 takes script.flag when fill is on, so Exists reports true by default.
  link::LinkStatus Exists(std::string_view a0, bool* a1) override { return log_.Call("Configuration.Exists", a0, a1); }
  link::LinkStatus Load(std::string_view a0) override { return log_.Call("Configuration.Load", a0); }
  link::LinkStatus Save(std::string_view a0) override { return log_.Call("Configuration.Save", a0); }
  link::LinkStatus get_Count(std::int32_t* a0) override { return log_.Call("Configuration.get_Count", a0); }
  // The list comes back as one string, script.text.
  link::LinkStatus get_List(std::string* a0) override { return log_.Call("Configuration.get_List", a0); }

 private:
  CallLog& log_;
};

// Platform operations; the serial number takes script.text and the state takes script.number.
class MockPlatform : public fgen::LibFgenPlatform {
 public:
  explicit MockPlatform(CallLog& log) : log_(log) {}
  link::LinkStatus CloseLogFile() override { return log_.Call("Platform.CloseLogFile"); }
  link::LinkStatus OpenLogFile(std::string_view a0, std::string_view a1) override { return log_.Call("Platform.OpenLogFile", a0, a1); }
  link::LinkStatus get_SerialNumber(std::string* a0) override { return log_.Call("Platform.get_SerialNumber", a0); }
  link::LinkStatus get_State(std::int32_t* a0) override { return log_.Call("Platform.get_State", a0); }

 private:
  CallLog& log_;
};

// Event routing operations, logged under "Event.".
class MockEvent : public fgen::LibFgenEvent {
 public:
  explicit MockEvent(CallLog& log) : log_(log) {}
  link::LinkStatus get_Source(std::int32_t* a0) override { return log_.Call("Event.get_Source", a0); }
  link::LinkStatus put_Source(std::int32_t a0) override { return log_.Call("Event.put_Source", a0); }
  link::LinkStatus get_Destination(std::int32_t* a0) override { return log_.Call("Event.get_Destination", a0); }
  link::LinkStatus put_Destination(std::int32_t a0) override { return log_.Call("Event.put_Destination", a0); }
  // Receives script.text when fill is on.
  link::LinkStatus get_SourceChannel(std::string* a0) override { return log_.Call("Event.get_SourceChannel", a0); }
  link::LinkStatus put_SourceChannel(std::string_view a0) override { return log_.Call("Event.put_SourceChannel", a0); }
  link::LinkStatus get_Slope(std::int32_t* a0) override { return log_.Call("Event.get_Slope", a0); }
  link::LinkStatus put_Slope(std::int32_t a0) override { return log_.Call("Event.put_Slope", a0); }

 private:
  CallLog& log_;
};

// The implementation's root with the thirteen groups; the inherent groups
// are not reached by these members.
class MockLib : public fgen::LibFgen {
 public:
  // Points the root's group slots at the member mocks; every one of them lives inside this object,
  // so the pointers stay valid exactly as long as it does.
  MockLib() {
    Output = &output_;
    StandardWaveform = &standardWaveform_;
    Trigger = &trigger_;
    Marker = &marker_;
    AM = &am_;
    FM = &fm_;
    Arbitrary = &arbitrary_;
    // The waveform and sequence mocks hang off the Arbitrary mock instead of the root, so calls
    // reach them as Arbitrary->Waveform and Arbitrary->Sequence.
    arbitrary_.Waveform = &arbitraryWaveform_;
    arbitrary_.Sequence = &arbitrarySequence_;
    Calibration = &calibration_;
    Configuration = &configuration_;
    Platform = &platform_;
    Event = &event_;
  }

  // These root operations skip the log altogether: they write no line, never throw the scripted
  // exception and ignore the scripted status, always returning 0.
  link::LinkStatus Close() override { return 0; }
  link::LinkStatus Initialize(std::string_view, bool, bool) override { return 0; }
  link::LinkStatus Initialize(std::string_view, bool, bool, std::string_view) override { return 0; }
  // Reports true no matter what the script holds.
  link::LinkStatus get_Initialized(bool* val) override {
    *val = true;
    return 0;
  }
  link::LinkStatus ClearErrorQueue() override { return 0; }
  link::LinkStatus AbortGeneration() override { return 0; }
  link::LinkStatus InitiateGeneration() override { return 0; }

  // Declared before the private mocks, so it is constructed before they bind their references and
  // destroyed after them.
  CallLog log;

 private:
  // One mock per group, each holding a reference to the shared log above.
  MockOutput output_{log};
  MockStandardWaveform standardWaveform_{log};
  MockTrigger trigger_{log};
  MockMarker marker_{log};
  MockAM am_{log};
  MockFM fm_{log};
  MockArbitrary arbitrary_{log};
  MockArbitraryWaveform arbitraryWaveform_{log};
  MockArbitrarySequence arbitrarySequence_{log};
  MockCalibration calibration_{log};
  MockConfiguration configuration_{log};
  MockPlatform platform_{log};
  MockEvent event_{log};
};

}  // namespace qarn::driver::testing
