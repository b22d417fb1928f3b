// Markers and backplane events.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterMarkerEventFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
