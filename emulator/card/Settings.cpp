/*
 * Keeps each setting's current value in a map keyed by name and channel, filled from the
 * definitions: card-wide settings under channel 0, per-channel ones under 1 to the channel count.
 * Get and Set both go through Find, so a key or channel that was never filled throws instead of
 * creating an entry. Set keeps each value's array-ness and size equal to its default's.
 */
#include "emulator/card/Settings.h"

#include <stdexcept>

namespace qarn::emu {

Settings::Settings(std::vector<SettingDefinition> definitions, int channelCount)
    : definitions_(std::move(definitions)), channelCount_(channelCount) {
  // Filling at construction lets every defined key and channel be read at once.
  RestoreDefaults();
}

void Settings::RestoreDefaults() {
  // Clearing first drops every value set since, so a reset matches a fresh Settings.
  values_.clear();
  for (const SettingDefinition& definition : definitions_) {
    if (definition.scope == SettingScope::kCardWide) {
      values_.insert_or_assign(Key{definition.key, 0}, definition.defaultValue);
      continue;
    }
    for (int channel = 1; channel <= channelCount_; ++channel) {
      values_.insert_or_assign(Key{definition.key, channel}, definition.defaultValue);
    }
  }
}

bool Settings::Has(std::string_view key, int channel) const { return values_.contains(Key{std::string(key), channel}); }

const Item& Settings::Find(std::string_view key, int channel) const {
  const auto found = values_.find(Key{std::string(key), channel});
  if (found == values_.end()) {
    throw std::out_of_range("no setting " + std::string(key) + " for channel " + std::to_string(channel));
  }
  return found->second;
}

const Item& Settings::Get(std::string_view key, int channel) const { return Find(key, channel); }

void Settings::Set(std::string_view key, int channel, Item value) {
  const Item& current = Find(key, channel);
  // Only array-ness and size are compared; the item's type is not.
  if (current.IsArray() != value.IsArray() || current.Size() != value.Size()) {
    throw std::invalid_argument("setting " + std::string(key) + " has another shape");
  }
  values_.insert_or_assign(Key{std::string(key), channel}, std::move(value));
}

}  // namespace qarn::emu
