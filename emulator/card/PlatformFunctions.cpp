// Platform state. The platform members ask for the serial number (system
// function 0x7FFF0005) and whether the card generates (0x60063); both are
// served with the system and generation groups, so nothing is added here.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterPlatformFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
