/*
 * Describes each setting's get/put pair as a row that capability tests loop over or run as
 * parameters. A row is a SettingSpec plus two closures, made by table::Channel or table::Card,
 * that reach the driver methods through member pointers, plus an optional cache reader added by
 * table::Cached. ToItem and WireBytes turn a row's Value into the emulator's item and into request
 * bytes, so a test can seed the card and check a payload. SettingCases builds a new vector on each
 * call. PrintTo and CaseName give rows readable names in failures and test names.
 */
#pragma once
// Every get/put pair of the output, standard waveform, trigger, marker and
// event groups as one table: the card's function ids and setting, the value
// a put sends, the value the card answers a get with, the call-log
// arguments and the driver's cache.

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "emulator/wire/Item.h"
#include "fgen/SettingValue.h"
#include "fgen/interfaces/LibFgen.h"
#include "fgen/interfaces/LibFgenEvent.h"
#include "fgen/interfaces/LibFgenMarker.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "fgen/interfaces/LibFgenTrigger.h"

namespace qarn::test {

// The implementation's types by their own names, as in its tests.
using namespace fgen;

// The channel that per-channel cases use, and its index.
inline constexpr const char* kCaseChannel = "CH2";
// The index paired with kCaseChannel; change both together.
inline constexpr std::uint8_t kCaseIndex = 2;

// What a row says about its setting.
struct SettingSpec {
  const char* key;  // the card's setting
  // Ids of the put and get requests the card receives for this setting.
  std::uint32_t putId;
  std::uint32_t getId;
  Value value;           // what the put sends: neither the card's nor the cache's default
  Value other;           // what the card then answers the get with
  const char* putTrace;  // call-log arguments of the put, channel kCaseChannel
  // Call-log arguments of the get; empty where the getter logs none.
  const char* getTrace;
};

// Adds to the spec whether the setting is per channel, closures that call the driver's put and
// get, and an optional cache reader.
struct SettingCase : SettingSpec {
  using Put = std::function<LinkStatus(LibFgen&, ChannelName, const Value&)>;
  // Calls the getter with the Value's content as the output's starting value.
  using Get = std::function<LinkStatus(LibFgen&, ChannelName, Value&)>;
  using Cache = std::function<Value(const FgenCaches&, ChannelName)>;

  // Leaves `cached` empty; table::Cached fills it in for rows that have a driver cache.
  SettingCase(SettingSpec spec, bool perChannel, Put put, Get get)
      : SettingSpec(std::move(spec)), perChannel(perChannel), put(std::move(put)), get(std::move(get)) {}

  // False for card-wide settings, whose closures ignore the channel argument.
  bool perChannel;
  Put put;
  Get get;
  // The driver's cache of the setting for a channel; empty for the marker.
  Cache cached;
};

// The value as the card keeps it.
inline emu::Item ToItem(const Value& value) {
  // Maps bool, int32 and double to the matching item kind. Any other Value is read as a channel
  // name, and the card gets the last character as a number, e.g. "CH3" becomes Int32 3.
  if (const bool* flag = std::get_if<bool>(&value)) return emu::Item::Bool(*flag);
  if (const auto* number = std::get_if<std::int32_t>(&value)) return emu::Item::Int32(*number);
  if (const double* real = std::get_if<double>(&value)) return emu::Item::Double(*real);
  return emu::Item::Int32(std::get<std::string>(value).back() - '0');
}

// The value's bytes in a request, big-endian.
inline std::vector<std::uint8_t> WireBytes(const Value& value) {
  const emu::Item item = ToItem(value);
  std::vector<std::uint8_t> bytes;
  // The value's bits sit in the item's first element. Size() bytes are taken from its low end,
  // highest byte first; with a Size of 4, an Int32 of 3 gives 00 00 00 03.
  const std::uint64_t bits = item.Elements().front();
  // Testing `at-- > 0` counts the unsigned index down from Size()-1 to 0 without wrapping past
  // zero.
  for (unsigned at = item.Size(); at-- > 0;) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * at)));
  return bytes;
}

namespace table {

// A pointer to the LibFgen member holding a group, e.g. &LibFgen::Output; `(lib.*group)->*put`
// then calls through that group.
template <class Group>
using GroupOf = Group* LibFgen::*;

// The put closure takes the value with std::get<Out>, so a row's Value must hold the getter's
// output type. It is then passed as the put's parameter type, e.g. std::string to
// std::string_view. A wrong type makes std::get throw bad_variant_access.
template <class Group, class In, class Out>
SettingCase Channel(SettingSpec spec, GroupOf<Group> group, LinkStatus (Group::*put)(ChannelName, In),
                    LinkStatus (Group::*get)(ChannelName, Out*)) {
  return SettingCase(
      std::move(spec), true,
      [=](LibFgen& lib, ChannelName ch, const Value& v) { return ((lib.*group)->*put)(ch, std::get<Out>(v)); },
      [=](LibFgen& lib, ChannelName ch, Value& v) {
        return ReadInto<Out>(v, [&](Out* out) { return ((lib.*group)->*get)(ch, out); });
      });
}

// Builds a card-wide row: the same as Channel, but the closures drop the channel, and perChannel
// is false.
template <class Group, class In, class Out>
SettingCase Card(SettingSpec spec, GroupOf<Group> group, LinkStatus (Group::*put)(In), LinkStatus (Group::*get)(Out*)) {
  return SettingCase(
      std::move(spec), false,
      [=](LibFgen& lib, ChannelName, const Value& v) { return ((lib.*group)->*put)(std::get<Out>(v)); },
      [=](LibFgen& lib, ChannelName, Value& v) {
        return ReadInto<Out>(v, [&](Out* out) { return ((lib.*group)->*get)(out); });
      });
}

// For caches kept per channel: a channel absent from the map yields an empty Value instead of a
// default.
template <class T>
SettingCase Cached(SettingCase row, ChannelCache<T> FgenCaches::*cache) {
  row.cached = [=](const FgenCaches& caches, ChannelName ch) -> Value {
    const auto found = (caches.*cache).find(ch);
    return found != (caches.*cache).end() ? Value(found->second) : Value();
  };
  return row;
}

// For single-field caches: the same field is returned whatever channel is asked for. Overload
// resolution picks the ChannelCache version when the member is a per-channel cache.
template <class T>
SettingCase Cached(SettingCase row, T FgenCaches::*cache) {
  row.cached = [=](const FgenCaches& caches, ChannelName) { return Value(caches.*cache); };
  return row;
}

}  // namespace table

// Builds a new vector on each call, in group order. The marker rows are not passed through Cached,
// so their `cached` stays empty; each other row reads the FgenCaches field it names.
inline std::vector<SettingCase> SettingCases() {
  using namespace table;
  using Output = LibFgenOutput;
  using Waveform = LibFgenStandardWaveform;
  using Trigger = LibFgenTrigger;
  using Marker = LibFgenMarker;
  using Event = LibFgenEvent;
  // Member pointers that choose which group each row's closures call through.
  constexpr auto kOutput = &LibFgen::Output;
  constexpr auto kWaveform = &LibFgen::StandardWaveform;
  constexpr auto kTrigger = &LibFgen::Trigger;
  constexpr auto kMarker = &LibFgen::Marker;
  constexpr auto kEvent = &LibFgen::Event;
  using I = std::int32_t;
  // Per-channel rows expect kCaseChannel, "CH2", in the put's log. Card-wide rows log only the
  // value, and Marker.Enabled logs nothing. Only Output.Impedance and Trigger.Slope log the
  // channel on get. The channel-valued rows reach the card as the number ToItem takes from the
  // name, e.g. "CH4" as 4.
  return {
      Cached(Channel({"Output.Enabled", 0x60002, 0x60003, true, false, "ChannelName = CH2, val = true", ""}, kOutput,
                     &Output::put_Enabled, &Output::get_Enabled),
             &FgenCaches::outputEnabled),
      Cached(Channel({"Output.Impedance", 0x60074, 0x60075, 75.0, 600.0, "ChannelName = CH2, val = 75.000000",
                      "ChannelName = CH2"},
                     kOutput, &Output::put_Impedance, &Output::get_Impedance),
             &FgenCaches::outputImpedance),
      Cached(Card({"Output.OutputMode", 0x60004, 0x60005, I{1}, I{2}, "val = 1", ""}, kOutput, &Output::put_OutputMode,
                  &Output::get_OutputMode),
             &FgenCaches::outputOutputMode),
      Cached(Channel({"Output.DriveMode", 0x60008, 0x60009, I{1001}, I{1000}, "ChannelName = CH2, val = 1001", ""},
                     kOutput, &Output::put_DriveMode, &Output::get_DriveMode),
             &FgenCaches::outputDriveMode),
      Cached(Channel({"Output.OperationMode", 0x60069, 0x6006A, I{1}, I{1001}, "ChannelName = CH2, val = 1", ""},
                     kOutput, &Output::put_OperationMode, &Output::get_OperationMode),
             &FgenCaches::outputOperationMode),
      Cached(Card({"Output.ReferenceClockSource", 0x60006, 0x60007, I{101}, I{1}, "val = 101", ""}, kOutput,
                  &Output::put_ReferenceClockSource, &Output::get_ReferenceClockSource),
             &FgenCaches::outputReferenceClockSource),
      Cached(Channel({"Output.ChannelOutputMode", 0x6000A, 0x6000B, I{2}, I{1}, "ChannelName = CH2, val = 2", ""},
                     kOutput, &Output::put_ChannelOutputMode, &Output::get_ChannelOutputMode),
             &FgenCaches::outputChannelOutputMode),
      Cached(Channel({"Output.FilterEnabled", 0x6000C, 0x6000D, true, false, "ChannelName = CH2, val = true", ""},
                     kOutput, &Output::put_FilterEnabled, &Output::get_FilterEnabled),
             &FgenCaches::outputFilterEnabled),
      Cached(Channel({"Output.Range", 0x60022, 0x60023, 5.0, 2.0, "ChannelName = CH2, val = 5.000000", ""}, kOutput,
                     &Output::put_Range, &Output::get_Range),
             &FgenCaches::outputRange),
      Cached(Channel({"Output.SenseEnabled", 0x60070, 0x60071, true, false, "ChannelName = CH2, val = true", ""},
                     kOutput, &Output::put_SenseEnabled, &Output::get_SenseEnabled),
             &FgenCaches::outputSenseEnabled),

      Cached(Channel({"StandardWaveform.DutyCycleHigh", 0x6002B, 0x6002C, 25.0, 75.0,
                      "ChannelName = CH2, val = 25.000000", ""},
                     kWaveform, &Waveform::put_DutyCycleHigh, &Waveform::get_DutyCycleHigh),
             &FgenCaches::standardWaveformDutyCycleHigh),
      Cached(
          Channel({"StandardWaveform.Amplitude", 0x60029, 0x6002A, 2.5, 4.0, "ChannelName = CH2, val = 2.500000", ""},
                  kWaveform, &Waveform::put_Amplitude, &Waveform::get_Amplitude),
          &FgenCaches::standardWaveformAmplitude),
      Cached(
          Channel({"StandardWaveform.DCOffset", 0x6000E, 0x6000F, -0.5, 1.25, "ChannelName = CH2, val = -0.500000", ""},
                  kWaveform, &Waveform::put_DCOffset, &Waveform::get_DCOffset),
          &FgenCaches::standardWaveformDCOffset),
      Cached(Channel({"StandardWaveform.Frequency", 0x6002D, 0x6002E, 2500.0, 1.0e6,
                      "ChannelName = CH2, val = 2500.000000", ""},
                     kWaveform, &Waveform::put_Frequency, &Waveform::get_Frequency),
             &FgenCaches::standardWaveformFrequency),
      Cached(Channel({"StandardWaveform.StartPhase", 0x6002F, 0x60030, 90.0, -45.0,
                      "ChannelName = CH2, val = 90.000000", ""},
                     kWaveform, &Waveform::put_StartPhase, &Waveform::get_StartPhase),
             &FgenCaches::standardWaveformStartPhase),
      Cached(Channel({"StandardWaveform.Waveform", 0x60010, 0x60011, I{2}, I{5}, "ChannelName = CH2, val = 2", ""},
                     kWaveform, &Waveform::put_Waveform, &Waveform::get_Waveform),
             &FgenCaches::standardWaveformWaveform),

      Cached(Channel({"Trigger.BurstCount", 0x60045, 0x60046, I{7}, I{3}, "ChannelName = CH2, val = 7", ""}, kTrigger,
                     &Trigger::put_BurstCount, &Trigger::get_BurstCount),
             &FgenCaches::triggerBurstCount),
      Cached(Card({"Trigger.InternalRate", 0x60043, 0x60044, 1000.5, 20.0, "val = 1000.500000", ""}, kTrigger,
                  &Trigger::put_InternalRate, &Trigger::get_InternalRate),
             &FgenCaches::triggerInternalRate),
      Cached(Channel({"Trigger.Source", 0x60041, 0x60042, I{2}, I{3}, "ChannelName = CH2, val = 2", ""}, kTrigger,
                     &Trigger::put_Source, &Trigger::get_Source),
             &FgenCaches::triggerSource),
      Cached(Channel({"Trigger.Slope", 0x60076, 0x60077, I{1001}, I{1000}, "ChannelName = CH2, val = 1001",
                      "ChannelName = CH2"},
                     kTrigger, &Trigger::put_Slope, &Trigger::get_Slope),
             &FgenCaches::triggerSlope),
      Cached(Card({"Trigger.BackplaneSource", 0x60072, 0x60073, I{1003}, I{1007}, "val = 1003", ""}, kTrigger,
                  &Trigger::put_BackplaneSource, &Trigger::get_BackplaneSource),
             &FgenCaches::triggerBackplaneSource),

      Card({"Marker.Source", 0x60049, 0x6004A, std::string("CH3"), std::string("CH5"), "val = CH3", ""}, kMarker,
           &Marker::put_Source, &Marker::get_Source),
      Card({"Marker.Width", 0x60047, 0x60048, 5.0e-6, 1.0e-3, "val = 0.000005", ""}, kMarker, &Marker::put_Width,
           &Marker::get_Width),
      Card({"Marker.Enabled", 0x6004B, 0x6004C, true, false, "", ""}, kMarker, &Marker::put_Enabled,
           &Marker::get_Enabled),
      Card({"Marker.Slope", 0x6007C, 0x6007D, I{1001}, I{1000}, "val = 1001", ""}, kMarker, &Marker::put_Slope,
           &Marker::get_Slope),

      Cached(Card({"Event.Source", 0x6006D, 0x6006E, I{1002}, I{1004}, "val = 1002", ""}, kEvent, &Event::put_Source,
                  &Event::get_Source),
             &FgenCaches::eventSource),
      Cached(Card({"Event.Destination", 0x6006B, 0x6006C, I{1003}, I{1000}, "val = 1003", ""}, kEvent,
                  &Event::put_Destination, &Event::get_Destination),
             &FgenCaches::eventDestination),
      Cached(Card({"Event.SourceChannel", 0x60078, 0x60079, std::string("CH4"), std::string("CH6"), "val = CH4", ""},
                  kEvent, &Event::put_SourceChannel, &Event::get_SourceChannel),
             &FgenCaches::eventSourceChannel),
      Cached(Card({"Event.Slope", 0x6007A, 0x6007B, I{1001}, I{1000}, "val = 1001", ""}, kEvent, &Event::put_Slope,
                  &Event::get_Slope),
             &FgenCaches::eventSlope),
  };
}

// Failures name the setting rather than dumping the row's bytes.
inline void PrintTo(const SettingCase& row, std::ostream* out) { *out << row.key; }

// A test name from the setting's key.
inline std::string CaseName(const SettingCase& row) {
  // Keys such as "Output.Enabled" become "Output_Enabled", since gtest parameter names cannot
  // contain '.'.
  std::string name = row.key;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

}  // namespace qarn::test
