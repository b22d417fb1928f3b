// Every value cache at its documented default, read the way a program
// reads it (the getters of a simulated session, where the cache answers)
// before anything was put: in a fresh session, after an Initialize with
// reset and after Reset. The expected values are written here as data, not
// taken from the implementation.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "FgenTestSupport.h"
#include "fgen/SettingValue.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/interfaces/LibFgenEvent.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "fgen/interfaces/LibFgenTrigger.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"

namespace qarn::test {

using namespace fgen;
namespace {

using link::status::kSuccess;

// A value that is not the given one, of the same type.
Value Other(const Value& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return !*flag;
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number + 7;
  if (const double* real = std::get_if<double>(&value)) return *real + 0.5;
  return std::get<std::string>(value) + "x";
}

struct CacheRow {
  const char* name;  // group and setting
  bool perChannel;
  Value documented;
  // The setting's getter, its output starting from the Value passed in.
  std::function<LinkStatus(LibFgen&, ChannelName, Value&)> get;
  // The channel names a per-channel cache holds.
  std::function<std::set<std::string>(const FgenCaches&)> channels;
  // Moves the cache off its default (per channel: every value changed, the
  // last channel dropped, a channel the card does not have added).
  std::function<void(FgenCaches&)> disturb;
  // The field the row stands for, to tell that every field has a row.
  std::function<const void*(const FgenCaches&)> field;
};

template <class Group>
using GroupOf = Group& (*)(LibFgen&);

template <class Group, class T>
CacheRow PerChannel(const char* name, T documented, GroupOf<Group> group, LinkStatus (Group::*get)(ChannelName, T*),
                    ChannelCache<T> FgenCaches::*cache) {
  return {name,
          true,
          documented,
          [=](LibFgen& lib, ChannelName ch, Value& v) {
            return ReadInto<T>(v, [&](T* out) { return (group(lib).*get)(ch, out); });
          },
          [=](const FgenCaches& caches) {
            std::set<std::string> names;
            for (const auto& entry : caches.*cache) names.insert(entry.first);
            return names;
          },
          [=](FgenCaches& caches) {
            ChannelCache<T>& entries = caches.*cache;
            for (auto& entry : entries) entry.second = std::get<T>(Other(documented));
            if (!entries.empty()) entries.erase(std::prev(entries.end()));
            entries["CH9"] = std::get<T>(Other(documented));
          },
          [=](const FgenCaches& caches) -> const void* { return &(caches.*cache); }};
}

template <class Group, class T>
CacheRow Single(const char* name, T documented, GroupOf<Group> group, LinkStatus (Group::*get)(T*),
                T FgenCaches::*cache) {
  return {name,
          false,
          documented,
          [=](LibFgen& lib, ChannelName, Value& v) {
            return ReadInto<T>(v, [&](T* out) { return (group(lib).*get)(out); });
          },
          nullptr,
          [=](FgenCaches& caches) { caches.*cache = std::get<T>(Other(documented)); },
          [=](const FgenCaches& caches) -> const void* { return &(caches.*cache); }};
}

LibFgenOutput& Output(LibFgen& lib) { return *lib.Output; }
LibFgenStandardWaveform& Waveform(LibFgen& lib) { return *lib.StandardWaveform; }
LibFgenArbitrary& Arbitrary(LibFgen& lib) { return *lib.Arbitrary; }
LibFgenArbitraryWaveform& ArbitraryWaveform(LibFgen& lib) { return *lib.Arbitrary->Waveform; }
LibFgenTrigger& Trigger(LibFgen& lib) { return *lib.Trigger; }
LibFgenEvent& Event(LibFgen& lib) { return *lib.Event; }

// One row per cache, with the documented default.
const std::vector<CacheRow>& CacheRows() {
  using I = std::int32_t;
  using C = FgenCaches;
  using O = LibFgenOutput;
  using W = LibFgenStandardWaveform;
  using A = LibFgenArbitrary;
  using AW = LibFgenArbitraryWaveform;
  using T = LibFgenTrigger;
  using E = LibFgenEvent;
  static const std::vector<CacheRow> rows = {
      PerChannel("Output.Enabled", false, Output, &O::get_Enabled, &C::outputEnabled),
      PerChannel("Output.OperationMode", I{0}, Output, &O::get_OperationMode, &C::outputOperationMode),  // continuous
      PerChannel("Output.DriveMode", I{1000}, Output, &O::get_DriveMode, &C::outputDriveMode),           // voltage
      PerChannel("Output.ChannelOutputMode", I{0}, Output, &O::get_ChannelOutputMode,
                 &C::outputChannelOutputMode),  // function
      PerChannel("Output.FilterEnabled", false, Output, &O::get_FilterEnabled, &C::outputFilterEnabled),
      PerChannel("Output.Range", 0.0, Output, &O::get_Range, &C::outputRange),
      PerChannel("Output.SenseEnabled", false, Output, &O::get_SenseEnabled, &C::outputSenseEnabled),
      PerChannel("Output.Impedance", 0.0, Output, &O::get_Impedance, &C::outputImpedance),
      Single("Output.OutputMode", I{0}, Output, &O::get_OutputMode, &C::outputOutputMode),  // function
      Single("Output.ReferenceClockSource", I{1}, Output, &O::get_ReferenceClockSource,
             &C::outputReferenceClockSource),  // external
      PerChannel("StandardWaveform.DCOffset", 0.0, Waveform, &W::get_DCOffset, &C::standardWaveformDCOffset),
      PerChannel("StandardWaveform.Waveform", I{6}, Waveform, &W::get_Waveform, &C::standardWaveformWaveform),  // DC
      PerChannel("StandardWaveform.StartPhase", 0.0, Waveform, &W::get_StartPhase, &C::standardWaveformStartPhase),
      PerChannel("StandardWaveform.Frequency", 0.0, Waveform, &W::get_Frequency, &C::standardWaveformFrequency),
      PerChannel("StandardWaveform.DutyCycleHigh", 0.0, Waveform, &W::get_DutyCycleHigh,
                 &C::standardWaveformDutyCycleHigh),
      PerChannel("StandardWaveform.Amplitude", 0.0, Waveform, &W::get_Amplitude, &C::standardWaveformAmplitude),
      PerChannel("Arbitrary.ChannelSampleRate", 0.0, Arbitrary, &A::get_ChannelSampleRate,
                 &C::arbitraryChannelSampleRate),
      PerChannel("Arbitrary.Gain", 0.0, Arbitrary, &A::get_Gain, &C::arbitraryGain),
      PerChannel("Arbitrary.Offset", 0.0, Arbitrary, &A::get_Offset, &C::arbitraryOffset),
      Single("Arbitrary.SampleRate", 0.0, Arbitrary, &A::get_SampleRate, &C::arbitrarySampleRate),
      PerChannel("ArbitraryWaveform.Handle", I{0}, ArbitraryWaveform, &AW::get_Handle, &C::arbitraryWaveformHandle),
      PerChannel("ArbitraryWaveform.Frequency", 0.0, ArbitraryWaveform, &AW::get_Frequency,
                 &C::arbitraryWaveformFrequency),
      PerChannel("Trigger.BurstCount", I{0}, Trigger, &T::get_BurstCount, &C::triggerBurstCount),
      PerChannel("Trigger.Source", I{1000}, Trigger, &T::get_Source, &C::triggerSource),  // backplane
      PerChannel("Trigger.Slope", I{1000}, Trigger, &T::get_Slope, &C::triggerSlope),     // rise
      Single("Trigger.InternalRate", 0.0, Trigger, &T::get_InternalRate, &C::triggerInternalRate),
      Single("Trigger.BackplaneSource", I{0}, Trigger, &T::get_BackplaneSource, &C::triggerBackplaneSource),  // none
      Single("Event.Source", I{1000}, Event, &E::get_Source, &C::eventSource),                                // marker
      Single("Event.Destination", I{0}, Event, &E::get_Destination, &C::eventDestination),                    // none
      Single("Event.SourceChannel", std::string("CH1"), Event, &E::get_SourceChannel, &C::eventSourceChannel),
      Single("Event.Slope", I{1000}, Event, &E::get_Slope, &C::eventSlope),  // rise
  };
  return rows;
}

// Converts to the type of any field, so that FgenCaches{AnyField{}, ...}
// compiles with at most as many initialisers as the cache table has fields.
struct AnyField {
  template <class T>
  operator T() const;  // never called: only named where nothing is evaluated
};

template <class Aggregate, std::size_t... Index>
constexpr bool InitialisableFrom(std::index_sequence<Index...>) {
  return requires { Aggregate{(static_cast<void>(Index), AnyField{})...}; };
}

template <class Aggregate, std::size_t Count = 0>
constexpr std::size_t FieldCount() {
  if constexpr (InitialisableFrom<Aggregate>(std::make_index_sequence<Count + 1>())) {
    return FieldCount<Aggregate, Count + 1>();
  } else {
    return Count;
  }
}

// A field added to the cache table fails here until it has a row.
TEST(CacheRows, NameEveryFieldOfTheCacheTableOnce) {
  const FgenCaches caches{};
  std::set<const void*> fields;
  for (const CacheRow& row : CacheRows()) {
    EXPECT_TRUE(fields.insert(row.field(caches)).second) << row.name << " stands for a field another row has";
  }
  EXPECT_EQ(fields.size(), FieldCount<FgenCaches>()) << "a field of FgenCaches has no row here";
}

struct Model {
  const char* options;
  std::int32_t channels;
};

void PrintTo(const Model& model, std::ostream* out) { *out << model.channels << " channels"; }

class CacheDefaults : public ::testing::TestWithParam<Model> {
 protected:
  void Initialize(bool reset) { ASSERT_EQ(lib_.Initialize("", false, reset, GetParam().options), kSuccess); }

  std::set<std::string> Channels() const {
    std::set<std::string> names;
    for (std::int32_t index = 1; index <= GetParam().channels; ++index) names.insert("CH" + std::to_string(index));
    return names;
  }

  // Every cache holds the model's channels, and every getter answers the
  // documented default on each of them. The channel names are looked at
  // first: a getter adds a missing one with the type's zero value.
  void ExpectDocumentedDefaults() {
    for (const CacheRow& row : CacheRows()) {
      if (row.perChannel) {
        EXPECT_EQ(row.channels(fgen_.State().caches), Channels()) << row.name;
      }
    }
    for (const CacheRow& row : CacheRows()) {
      const std::set<std::string> channels = row.perChannel ? Channels() : std::set<std::string>{""};
      for (const std::string& channel : channels) {
        Value read = Other(row.documented);
        ASSERT_EQ(row.get(lib_, channel, read), kSuccess) << row.name << " " << channel;
        EXPECT_EQ(read, row.documented) << row.name << " " << channel;
      }
    }
  }

  FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
};

TEST_P(CacheDefaults, AFreshSessionAnswersTheDocumentedDefaults) {
  Initialize(false);
  ExpectDocumentedDefaults();
}

TEST_P(CacheDefaults, AnInitializeWithResetAnswersTheDocumentedDefaults) {
  Initialize(true);
  ExpectDocumentedDefaults();
}

TEST_P(CacheDefaults, ResetBringsEveryCacheBackToItsDocumentedDefault) {
  Initialize(false);
  for (const CacheRow& row : CacheRows()) row.disturb(fgen_.State().caches);
  // The getters answer from the caches the test moved.
  for (const CacheRow& row : CacheRows()) {
    Value read = row.documented;
    ASSERT_EQ(row.get(lib_, "CH1", read), kSuccess) << row.name;
    EXPECT_EQ(read, Other(row.documented)) << row.name;
  }
  ASSERT_EQ(lib_.Utility->Reset(), kSuccess);
  ExpectDocumentedDefaults();
}

INSTANTIATE_TEST_SUITE_P(Models, CacheDefaults, ::testing::Values(Model{kSimulated8, 8}, Model{kSimulated4, 4}),
                         [](const ::testing::TestParamInfo<Model>& info) {
                           return "Channels" + std::to_string(info.param.channels);
                         });

}  // namespace
}  // namespace qarn::test
