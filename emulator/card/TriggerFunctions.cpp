// Trigger settings.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterTriggerFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
