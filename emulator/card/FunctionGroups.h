#pragma once
// One registration function per group of card functions, each in its own file.
#include "emulator/card/CardFunctions.h"

namespace qarn::emu {

// Claim, release, module type, identity, error queue, reset, self-test, disable.
void RegisterSystemFunctions(CardFunctions& card);
// Channel count and the generation state.
void RegisterGenerationFunctions(CardFunctions& card);

}  // namespace qarn::emu
