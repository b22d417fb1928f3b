// Platform state.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterPlatformFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
