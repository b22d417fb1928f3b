/*
 * Builds the card's dispatch table. Add passes a handler straight to the function table, and
 * AddSetting turns one SettingRow into a put handler, a get handler and a setting definition. Each
 * generated handler keeps its own copy of the row, finds the channel (0 for card-wide settings)
 * and reads or writes card.settings under the row's key. DefaultCardFunctions runs each group's
 * registration on one CardFunctions and returns it.
 */
#include "emulator/card/CardFunctions.h"

#include <algorithm>
#include <stdexcept>

#include "emulator/card/FunctionGroups.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

// Per-channel requests carry the channel index before anything else.
std::string RequestFormat(const SettingRow& row, std::string_view value) {
  // For a per-channel "%8" setting the put request is "%4 %8" and the get request is "%4"; a
  // card-wide get takes no arguments.
  if (row.scope == SettingScope::kCardWide) return std::string(value);
  return value.empty() ? "%4" : "%4 " + std::string(value);
}

// Card-wide values sit on channel 0.
bool Locate(const SettingRow& row, const CardState& card, const Items& args, int& channel) {
  channel = 0;
  if (row.scope == SettingScope::kCardWide) return true;
  // Per-channel requests always start with the channel, so the first argument is there to read.
  channel = args.front().AsInt32();
  return card.HasChannel(channel);
}

}  // namespace

void CardFunctions::Add(std::uint32_t id, std::string_view request, std::string_view reply, Handler handler,
                        ArrayDecoding arrays) {
  table_.Add(id, request, reply, std::move(handler), arrays);
}

void CardFunctions::DefineSetting(const SettingDefinition& definition) {
  const auto same = std::find_if(settings_.begin(), settings_.end(),
                                 [&](const SettingDefinition& known) { return known.key == definition.key; });
  if (same == settings_.end()) {
    settings_.push_back(definition);
  } else if (!(*same == definition)) {
    throw std::logic_error("setting defined twice with different defaults: " + definition.key);
  }
}

void CardFunctions::AddSetting(const SettingRow& row) {
  Items defaults{row.defaultValue};
  // The default must be exactly one item that matches the format, so a bad row throws while it is
  // registered, not when it is first read.
  if (Format(row.valueFormat).Specs().size() != 1 || !Format(row.valueFormat).Complete(defaults)) {
    throw std::invalid_argument("default of " + row.key + " does not match \"" + row.valueFormat + "\"");
  }
  DefineSetting({row.key, row.scope, row.defaultValue});
  if (row.putId != 0) {
    Add(row.putId, RequestFormat(row, row.valueFormat), "%4", [row](CardState& card, const Call& call) {
      int channel = 0;
      if (!Locate(row, card, call.args, channel)) return Items{Item::Int32(status::kUnknownChannel)};
      // The value is the last argument, whether or not a channel comes before it.
      const Item& value = call.args.back();
      const std::int32_t refused = row.check ? row.check(card, value) : status::kSuccess;
      if (refused != status::kSuccess) return Items{Item::Int32(refused)};
      // A boolean is kept as the card reports it: 0xFF or 0x00.
      card.settings.Set(row.key, channel, row.valueFormat == "%1" ? Item::Bool(value.AsBool()) : value);
      return Items{Item::Int32(status::kSuccess)};
    });
  }
  if (row.getId != 0) {
    // The reply is the status followed by the value, e.g. "%4 %1" for a boolean.
    Add(row.getId, RequestFormat(row, ""), "%4 " + row.valueFormat, [row](CardState& card, const Call& call) {
      int channel = 0;
      if (!Locate(row, card, call.args, channel)) return Items{Item::Int32(status::kUnknownChannel)};
      return Items{Item::Int32(status::kSuccess), card.settings.Get(row.key, channel)};
    });
  }
}

CardFunctions DefaultCardFunctions() {
  // A group that defines a setting key differently from an earlier group makes this throw
  // std::logic_error.
  CardFunctions card;
  RegisterSystemFunctions(card);
  RegisterGenerationFunctions(card);
  RegisterOutputFunctions(card);
  RegisterStandardWaveformFunctions(card);
  RegisterTriggerFunctions(card);
  RegisterMarkerEventFunctions(card);
  RegisterArbitraryFunctions(card);
  RegisterArbitraryWaveformFunctions(card);
  RegisterArbitrarySequenceFunctions(card);
  RegisterCalibrationFunctions(card);
  RegisterConfigurationFunctions(card);
  RegisterPlatformFunctions(card);
  return card;
}

}  // namespace qarn::emu
