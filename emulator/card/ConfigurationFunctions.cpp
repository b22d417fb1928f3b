// Stored configurations by name.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterConfigurationFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
