// Calibration sets, constants and DAC values.
#include "emulator/card/FunctionGroups.h"

namespace qarn::emu {

void RegisterCalibrationFunctions(CardFunctions& /*card*/) {}

}  // namespace qarn::emu
