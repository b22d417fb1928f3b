// Output settings per channel and of the card, and what the card measures at
// an output: its value and the range it actually uses.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "emulator/card/FunctionGroups.h"
#include "emulator/card/SettingChecks.h"
#include "emulator/card/SettingKeys.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

constexpr auto kPerChannel = SettingScope::kPerChannel;
constexpr auto kCardWide = SettingScope::kCardWide;
constexpr std::int32_t kWaveformDC = 6;
// The output ranges of the card, volts; a range setting of 0 lets the card choose.
constexpr double kRanges[] = {0.5, 1.0, 2.0, 5.0, 10.0};

double Setting(const CardState& card, std::string_view key, int channel) {
  return card.settings.Get(key, channel).AsDouble();
}

// The standard waveform's shape at a phase, from -1 to 1.
double Shape(std::int32_t waveform, double phaseDegrees, double dutyCyclePercent) {
  double cycle = std::fmod(phaseDegrees / 360.0, 1.0);
  if (cycle < 0) cycle += 1.0;
  switch (waveform) {
    case 1: return std::sin(2 * std::numbers::pi * cycle);
    case 2: return cycle < dutyCyclePercent / 100.0 ? 1.0 : -1.0;
    case 3: return cycle < 0.25 ? 4 * cycle : cycle < 0.75 ? 2 - 4 * cycle : 4 * cycle - 4;
    case 4: return 2 * cycle - 1;
    case 5: return 1 - 2 * cycle;
    default: return 0.0;
  }
}

// The value at the waveform's start phase; 0 with the output off.
double OutputValue(const CardState& card, int channel) {
  if (!card.settings.Get(setting::kOutputEnabled, channel).AsBool()) return 0.0;
  const std::int32_t waveform = card.settings.Get(setting::kWaveform, channel).AsInt32();
  const double shape =
      Shape(waveform, Setting(card, setting::kStartPhase, channel), Setting(card, setting::kDutyCycleHigh, channel));
  return Setting(card, setting::kDCOffset, channel) + Setting(card, setting::kAmplitude, channel) / 2 * shape;
}

// The smallest range that holds the set range, or the waveform's peak when
// none is set; the largest when none does.
double ActualRange(const CardState& card, int channel) {
  double needed = Setting(card, "Output.Range", channel);
  if (needed == 0) {
    const bool dc = card.settings.Get(setting::kWaveform, channel).AsInt32() == kWaveformDC;
    needed = std::abs(Setting(card, setting::kDCOffset, channel)) +
             (dc ? 0.0 : Setting(card, setting::kAmplitude, channel) / 2);
  }
  const auto fits = std::find_if(std::begin(kRanges), std::end(kRanges), [&](double range) { return range >= needed; });
  return fits != std::end(kRanges) ? *fits : kRanges[std::size(kRanges) - 1];
}

// A measurement of one channel: "%4" index -> "%4 %8".
CardFunctions::Handler Measured(double (*measure)(const CardState&, int)) {
  return [measure](CardState& card, const Call& call) {
    const std::int32_t channel = call.args.front().AsInt32();
    if (!card.HasChannel(channel)) return Items{Item::Int32(status::kUnknownChannel)};
    return Items{Item::Int32(status::kSuccess), Item::Double(measure(card, channel))};
  };
}

}  // namespace

void RegisterOutputFunctions(CardFunctions& card) {
  using check::OneOf;
  card.AddSetting({0x60002, 0x60003, std::string(setting::kOutputEnabled), "%1", kPerChannel, Item::Bool(false)});
  card.AddSetting(
      {0x60074, 0x60075, "Output.Impedance", "%8", kPerChannel, Item::Double(50.0), check::Between(0.0, 1.0e6)});
  card.AddSetting({0x60004, 0x60005, "Output.OutputMode", "%4", kCardWide, Item::Int32(0), OneOf({0, 1, 2})});
  card.AddSetting({0x60008, 0x60009, "Output.DriveMode", "%4", kPerChannel, Item::Int32(1000), OneOf({1000, 1001})});
  card.AddSetting(
      {0x60069, 0x6006A, "Output.OperationMode", "%4", kPerChannel, Item::Int32(0), OneOf({0, 1, 1000, 1001})});
  card.AddSetting(
      {0x60006, 0x60007, "Output.ReferenceClockSource", "%4", kCardWide, Item::Int32(0), OneOf({0, 1, 101})});
  card.AddSetting({0x6000A, 0x6000B, "Output.ChannelOutputMode", "%4", kPerChannel, Item::Int32(0), OneOf({0, 1, 2})});
  card.AddSetting({0x6000C, 0x6000D, "Output.FilterEnabled", "%1", kPerChannel, Item::Bool(false)});
  card.AddSetting({0x60022, 0x60023, "Output.Range", "%8", kPerChannel, Item::Double(0.0),
                   check::Between(0.0, kRanges[std::size(kRanges) - 1], status::kRangeInvalid)});
  card.AddSetting({0x60070, 0x60071, "Output.SenseEnabled", "%1", kPerChannel, Item::Bool(false)});
  card.Add(0x60028, "%4", "%4 %8", Measured(OutputValue));
  card.Add(0x60080, "%4", "%4 %8", Measured(ActualRange));
}

}  // namespace qarn::emu
