// Trigger settings and the software trigger.
#include "emulator/card/FunctionGroups.h"
#include "emulator/card/SettingChecks.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

// Settings marked with this scope are kept once per channel, the card-wide ones once per card.
constexpr auto kPerChannel = SettingScope::kPerChannel;
constexpr auto kCardWide = SettingScope::kCardWide;
// How many software triggers the card has received since its last reset.
constexpr std::string_view kSoftwareTriggers = "Trigger.SoftwareTriggers";

}  // namespace

void RegisterTriggerFunctions(CardFunctions& card) {
  // Burst count defaults to 1 and accepts any value of at least 0.
  card.AddSetting({0x60045, 0x60046, "Trigger.BurstCount", "%4", kPerChannel, Item::Int32(1), check::AtLeast(0)});
  card.AddSetting(
      {0x60043, 0x60044, "Trigger.InternalRate", "%8", kCardWide, Item::Double(1000.0), check::Between(0.0, 1.0e6)});
  // External, software, internal, backplane.
  card.AddSetting(
      {0x60041, 0x60042, "Trigger.Source", "%4", kPerChannel, Item::Int32(1000), check::OneOf({1, 2, 3, 1000})});
  card.AddSetting({0x60076, 0x60077, "Trigger.Slope", "%4", kPerChannel, Item::Int32(1000), check::Slope()});
  card.AddSetting(
      {0x60072, 0x60073, "Trigger.BackplaneSource", "%4", kCardWide, Item::Int32(0), check::BackplaneLine()});
  // The counter is registered card-wide with start value 0 and gets no function ids of its own.
  card.DefineSetting({std::string(kSoftwareTriggers), kCardWide, Item::Int32(0)});
  // The software trigger takes no arguments and replies with the status alone; each call adds one
  // to the counter at index 0, so after three triggers a read gives 3.
  card.Add(0x6006F, "", "%4", [](CardState& state, const Call&) {
    state.settings.Set(kSoftwareTriggers, 0, Item::Int32(state.settings.Get(kSoftwareTriggers).AsInt32() + 1));
    return Items{Item::Int32(status::kSuccess)};
  });
}

}  // namespace qarn::emu
