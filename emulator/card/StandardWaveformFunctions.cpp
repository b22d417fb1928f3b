// Standard waveform settings per channel.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterStandardWaveformFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
