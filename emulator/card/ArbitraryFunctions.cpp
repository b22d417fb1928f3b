// Arbitrary gain, offset and sample rates, and clearing the whole waveform
// and sequence memory.
#include "emulator/card/FunctionGroups.h"
#include "emulator/card/MemoryFunctions.h"

namespace qarn::emu {
namespace {

constexpr std::uint32_t kClearMemory = 0x60053;

// Sequences name waveforms, so they go too, and no channel plays anything.
Items ClearMemory(CardState& card, const Call&) {
  card.waveforms.ClearAll();
  card.sequences.ClearAll();
  for (int channel = 1; channel <= card.ChannelCount(); ++channel) {
    for (const std::string_view key : {setting::kWaveformHandle, setting::kSequenceHandle}) {
      if (card.settings.Has(key, channel)) card.settings.Set(key, channel, Item::Int32(0));
    }
  }
  return StatusReply(status::kSuccess);
}

}  // namespace

void RegisterArbitraryFunctions(CardFunctions& card) {
  card.AddSetting(
      {0x60031, 0x60032, std::string(setting::kArbitraryGain), "%8", SettingScope::kPerChannel, Item::Double(0)});
  card.AddSetting(
      {0x60033, 0x60034, std::string(setting::kArbitraryOffset), "%8", SettingScope::kPerChannel, Item::Double(0)});
  card.AddSetting({0x60035, 0x60036, "Arbitrary.SampleRate", "%8", SettingScope::kCardWide, Item::Double(0)});
  card.AddSetting({0x60061, 0x60062, "Arbitrary.ChannelSampleRate", "%8", SettingScope::kPerChannel, Item::Double(0)});
  card.Add(kClearMemory, "", "%4", NotWhileGenerating(ClearMemory));
}

}  // namespace qarn::emu
