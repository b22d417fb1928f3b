// The marker output and the backplane events.
#include "emulator/card/FunctionGroups.h"
#include "emulator/card/SettingChecks.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

constexpr auto kCardWide = SettingScope::kCardWide;

// A marker position needs a committed waveform and a card that is not
// generating.
std::int32_t CheckMarkerWaveform(const CardState& card, std::int32_t handle) {
  // Generation is checked before the handle, so a generating card answers kInvalidWhileGenerating
  // even for a handle that does not exist.
  if (card.generating) return status::kInvalidWhileGenerating;
  if (card.waveforms.Find(handle) == nullptr) return status::kWaveformInvalid;
  return status::kSuccess;
}

// "%4 %4" handle, position -> "%4": a position within the waveform.
Items PutMarkerPosition(CardState& card, const Call& call) {
  const std::int32_t handle = call.args[0].AsInt32();
  const std::int32_t position = call.args[1].AsInt32();
  const std::int32_t refused = CheckMarkerWaveform(card, handle);
  if (refused != status::kSuccess) return {Item::Int32(refused)};
  // The position must index an entry of the committed waveform: a waveform of 1000 entries accepts
  // 0 to 999 and answers 1000 with kInvalidValue. The second Find cannot be null, since the check
  // above already found the handle.
  if (position < 0 || static_cast<std::size_t>(position) >= card.waveforms.Find(handle)->size()) {
    return {Item::Int32(status::kInvalidValue)};
  }
  // Positions are stored per waveform handle, so each waveform keeps its own marker position and a
  // later put replaces it.
  card.markerPositions[handle] = position;
  return {Item::Int32(status::kSuccess)};
}

// "%4" handle -> "%4 %4" status, position (0 until one is set).
Items GetMarkerPosition(CardState& card, const Call& call) {
  const std::int32_t handle = call.args[0].AsInt32();
  const std::int32_t refused = CheckMarkerWaveform(card, handle);
  if (refused != status::kSuccess) return {Item::Int32(refused)};
  const auto found = card.markerPositions.find(handle);
  return {Item::Int32(status::kSuccess), Item::Int32(found != card.markerPositions.end() ? found->second : 0)};
}

}  // namespace

void RegisterMarkerEventFunctions(CardFunctions& card) {
  // Each row gives the put id, the get id, the key, the wire format, the scope, the default and
  // the accepted values.
  card.AddSetting({0x60049, 0x6004A, "Marker.Source", "%4", kCardWide, Item::Int32(1), check::AChannel()});
  card.AddSetting({0x60047, 0x60048, "Marker.Width", "%8", kCardWide, Item::Double(1.0e-6), check::Between(0.0, 1.0)});
  // No check is given for this flag.
  card.AddSetting({0x6004B, 0x6004C, "Marker.Enabled", "%1", kCardWide, Item::Bool(false)});
  card.AddSetting({0x6007C, 0x6007D, "Marker.Slope", "%4", kCardWide, Item::Int32(1000), check::Slope()});
  // The put and get take the handle first, so both refuse with the waveform check before looking
  // at a position.
  card.Add(0x60059, "%4 %4", "%4", PutMarkerPosition);
  card.Add(0x6005A, "%4", "%4 %4", GetMarkerPosition);

  // Marker, front panel, burst complete, waiting for trigger, generating.
  card.AddSetting({0x6006D, 0x6006E, "Event.Source", "%4", kCardWide, Item::Int32(1000),
                   check::OneOf({1000, 1001, 1002, 1003, 1004})});
  // The default of 0 selects no backplane line.
  card.AddSetting({0x6006B, 0x6006C, "Event.Destination", "%4", kCardWide, Item::Int32(0), check::BackplaneLine()});
  card.AddSetting({0x60078, 0x60079, "Event.SourceChannel", "%4", kCardWide, Item::Int32(1), check::AChannel()});
  card.AddSetting({0x6007A, 0x6007B, "Event.Slope", "%4", kCardWide, Item::Int32(1000), check::Slope()});
}

}  // namespace qarn::emu
