#pragma once
// The mainframe controller (channel 0) and what an empty slot answers.
#include <cstdint>
#include <string>

#include "emulator/dispatch/FunctionTable.h"

namespace qarn::emu {

struct ControllerState {
  std::string firmwareRevision;
};

// A slot without a card: type -1 within the mainframe, -2 past its last slot.
struct EmptySlot {
  std::int32_t moduleType = 0;
};

FunctionTable<ControllerState> ControllerFunctions();
FunctionTable<EmptySlot> EmptySlotFunctions();

}  // namespace qarn::emu
