// Waveform memory: allocate, write chunks, commit, read back, list, clear.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterArbitraryWaveformFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
