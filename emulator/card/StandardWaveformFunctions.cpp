// Standard waveform settings per channel.
#include "emulator/card/FunctionGroups.h"
#include "emulator/card/SettingChecks.h"
#include "emulator/card/SettingKeys.h"

namespace qarn::emu {
namespace {

constexpr auto kPerChannel = SettingScope::kPerChannel;

// Every standard waveform value is a per-channel "%8" setting that accepts low to high, both
// included. Each row below therefore reads put id, get id, key, default, low and high.
SettingRow Row(std::uint32_t putId, std::uint32_t getId, std::string_view key, double byDefault, double low,
               double high) {
  return {putId, getId, std::string(key), "%8", kPerChannel, Item::Double(byDefault), check::Between(low, high)};
}

}  // namespace

// The output group reads the waveform, amplitude, offset, start phase and duty cycle set here to
// compute an output's value and actual range.
void RegisterStandardWaveformFunctions(CardFunctions& card) {
  // Sine, square, triangle, ramp up, ramp down, DC.
  card.AddSetting({0x60010, 0x60011, std::string(setting::kWaveform), "%4", kPerChannel, Item::Int32(1),
                   check::OneOf({1, 2, 3, 4, 5, 6})});
  card.AddSetting(Row(0x60029, 0x6002A, setting::kAmplitude, 1.0, 0.0, 20.0));
  card.AddSetting(Row(0x6000E, 0x6000F, setting::kDCOffset, 0.0, -10.0, 10.0));
  card.AddSetting(Row(0x6002D, 0x6002E, "StandardWaveform.Frequency", 1000.0, 0.0, 50.0e6));
  // The output group folds the phase into one cycle, so -90 and 270 give the same shape.
  card.AddSetting(Row(0x6002F, 0x60030, setting::kStartPhase, 0.0, -360.0, 360.0));
  card.AddSetting(Row(0x6002B, 0x6002C, setting::kDutyCycleHigh, 50.0, 0.0, 100.0));
}

}  // namespace qarn::emu
