// Output settings per channel and of the card.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterOutputFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
