#pragma once
// What a function handler gets besides the module's state.
#include <cstdint>

#include "emulator/wire/Item.h"

namespace qarn::emu {

// Connections of a mainframe are numbered from 1 in the order they were
// accepted; 0 stands for none (for example: no claim held).
using ConnectionId = std::uint32_t;

struct Call {
  // Decoded with the function's request format; viewed arrays (see
  // ArrayDecoding) last only as long as the call.
  const Items& args;
  ConnectionId connection = 0;
  std::uint8_t channel = 0;  // the slot addressed, 0 the controller
};

}  // namespace qarn::emu
