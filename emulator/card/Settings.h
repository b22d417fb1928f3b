#pragma once
// The card's settings: named values, one per channel (channels 1..n) or one
// for the whole card (channel 0). Each value keeps the shape of its default.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/wire/Item.h"

namespace qarn::emu {

enum class SettingScope { kPerChannel, kCardWide };

struct SettingDefinition {
  std::string key{};  // "Output.Enabled"
  SettingScope scope = SettingScope::kPerChannel;
  Item defaultValue = Item::Int32(0);
  bool operator==(const SettingDefinition&) const = default;
};

class Settings {
 public:
  Settings() = default;
  Settings(std::vector<SettingDefinition> definitions, int channelCount);

  bool Has(std::string_view key, int channel = 0) const;
  // Both throw std::out_of_range for an unknown key or channel; Set throws
  // std::invalid_argument for a value of another shape than the default.
  const Item& Get(std::string_view key, int channel = 0) const;
  void Set(std::string_view key, int channel, Item value);

  void RestoreDefaults();
  const std::vector<SettingDefinition>& Definitions() const { return definitions_; }

 private:
  using Key = std::pair<std::string, int>;
  const Item& Find(std::string_view key, int channel) const;

  std::vector<SettingDefinition> definitions_;
  int channelCount_ = 0;
  std::map<Key, Item> values_;
};

}  // namespace qarn::emu
