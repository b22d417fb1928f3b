// Arbitrary gain, offset and sample rates.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterArbitraryFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
