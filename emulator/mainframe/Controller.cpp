/*
 * Builds the function table for channel 0 and the one for slots without a card. Both answer the
 * module-type query; the controller also answers release and the firmware revision, the latter
 * read from its ControllerState.
 */
#include "emulator/mainframe/Controller.h"

#include "emulator/wire/FunctionIds.h"
#include "emulator/wire/ModuleType.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

Items ModuleType(std::int32_t type) { return {Item::Int32(status::kSuccess), Item::Int32(type)}; }

}  // namespace

FunctionTable<ControllerState> ControllerFunctions() {
  FunctionTable<ControllerState> table;
  // The controller is never claimed; releasing it always succeeds.
  table.Add(fid::kRelease, "", "%4",
            [](ControllerState&, const Call&) { return Items{Item::Int32(status::kSuccess)}; });
  table.Add(fid::kModuleType, "", "%4 %4",
            [](ControllerState&, const Call&) { return ModuleType(module_type::kController); });
  table.Add(fid::kFirmwareRevision, "", "%4 %a1", [](ControllerState& controller, const Call&) {
    return Items{Item::Int32(status::kSuccess), Item::Text(controller.firmwareRevision)};
  });
  return table;
}

FunctionTable<EmptySlot> EmptySlotFunctions() {
  FunctionTable<EmptySlot> table;
  // The type comes from the slot's state, so this one table serves both empty slots and slots past
  // the last one.
  table.Add(fid::kModuleType, "", "%4 %4", [](EmptySlot& slot, const Call&) { return ModuleType(slot.moduleType); });
  return table;
}

}  // namespace qarn::emu
