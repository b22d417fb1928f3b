/*
 * Keeps one card's settings, sized to its model's channel count, and an error queue that holds at
 * most kErrorQueueCapacity codes.
 */
#include "emulator/card/CardState.h"

#include "emulator/card/SettingKeys.h"

namespace qarn::emu {

CardState::CardState(int slot, CardModel model, std::string serialNumber,
                     std::vector<SettingDefinition> settingDefinitions)
    : settings(std::move(settingDefinitions), model.channelCount),
      slot_(slot),
      model_(std::move(model)),
      serialNumber_(std::move(serialNumber)) {}

void CardState::PushError(std::int32_t code) {
  // When the queue is full, the new code is dropped and the older ones stay.
  if (errors_.size() < kErrorQueueCapacity) errors_.push_back(code);
}

std::optional<std::int32_t> CardState::PopError() {
  if (errors_.empty()) return std::nullopt;
  const std::int32_t code = errors_.front();
  errors_.pop_front();
  return code;
}

void CardState::Reset() {
  settings.RestoreDefaults();
  generating = false;
}

void CardState::DisableOutputs() {
  for (int channel = 1; channel <= ChannelCount(); ++channel) {
    // Only channels where the output setting exists are changed, so a card without it is left as
    // it is.
    if (settings.Has(setting::kOutputEnabled, channel)) {
      settings.Set(setting::kOutputEnabled, channel, Item::Bool(false));
    }
  }
}

}  // namespace qarn::emu
