#pragma once
// The card's dispatch table: function id -> handler with request and reply
// formats, plus the settings that the card keeps.
//
// Adding a group of card functions (output, standard waveform, trigger, ...):
//   1. Write emulator/card/<Group>Functions.cpp with
//        void Register<Group>Functions(CardFunctions& card);
//      A plain get/put setting is one SettingRow passed to card.AddSetting():
//        card.AddSetting({0x60002, 0x60003, "Output.Enabled", "%1",
//                         SettingScope::kPerChannel, Item::Bool(false)});
//      Anything else is card.Add(id, requestFormat, replyFormat, handler),
//      where the handler works on CardState and returns the reply items,
//      status first.
//   2. Declare the function in FunctionGroups.h, call it from
//      DefaultCardFunctions() in CardFunctions.cpp and list the file in
//      emulator/CMakeLists.txt.
// Nothing in the frame or connection code changes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/card/CardState.h"
#include "emulator/card/Settings.h"
#include "emulator/dispatch/FunctionTable.h"

namespace qarn::emu {

// One setting served by a put and a get function. Per-channel settings take
// the channel index ("%4") before the value; card-wide ones do not. An id of
// 0 leaves that direction out.
struct SettingRow {
  std::uint32_t putId = 0;
  std::uint32_t getId = 0;
  std::string key{};
  std::string valueFormat{};  // one item: "%1", "%4", "%8", "%a1", ...
  SettingScope scope = SettingScope::kPerChannel;
  Item defaultValue = Item::Int32(0);
  // The put's status for a value (0 takes it); none takes every value.
  std::function<std::int32_t(const CardState&, const Item&)> check{};
};

class CardFunctions {
 public:
  using Handler = FunctionTable<CardState>::Handler;

  void Add(std::uint32_t id, std::string_view request, std::string_view reply, Handler handler,
           ArrayDecoding arrays = ArrayDecoding::kOwned);
  // Registers the row's functions and defines its setting.
  void AddSetting(const SettingRow& row);
  // Defines a setting that handlers use; defining the same setting twice is
  // fine, a conflicting definition throws std::logic_error.
  void DefineSetting(const SettingDefinition& definition);

  const FunctionTable<CardState>& Table() const { return table_; }
  const std::vector<SettingDefinition>& Settings() const { return settings_; }

 private:
  FunctionTable<CardState> table_;
  std::vector<SettingDefinition> settings_;
};

// Every group of functions the emulated card knows.
CardFunctions DefaultCardFunctions();

}  // namespace qarn::emu
