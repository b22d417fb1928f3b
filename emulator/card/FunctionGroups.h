#pragma once
// One registration function per group of card functions, each in its own file.
#include "emulator/card/CardFunctions.h"

namespace qarn::emu {

// Claim, release, module type, identity, error queue, reset, self-test, disable.
void RegisterSystemFunctions(CardFunctions& card);
// Channel count and the generation state.
void RegisterGenerationFunctions(CardFunctions& card);
// Output settings per channel and of the card.
void RegisterOutputFunctions(CardFunctions& card);
// Standard waveform settings per channel.
void RegisterStandardWaveformFunctions(CardFunctions& card);
// Trigger settings.
void RegisterTriggerFunctions(CardFunctions& card);
// Markers and backplane events.
void RegisterMarkerEventFunctions(CardFunctions& card);
// Arbitrary gain, offset and sample rates.
void RegisterArbitraryFunctions(CardFunctions& card);
// Waveform memory: allocate, write chunks, commit, read back, list, clear.
void RegisterArbitraryWaveformFunctions(CardFunctions& card);
// Sequence memory: allocate, write chunks, commit, read back, list, clear.
void RegisterArbitrarySequenceFunctions(CardFunctions& card);
// Calibration sets, constants and DAC values.
void RegisterCalibrationFunctions(CardFunctions& card);
// Stored configurations by name.
void RegisterConfigurationFunctions(CardFunctions& card);
// Platform state.
void RegisterPlatformFunctions(CardFunctions& card);

}  // namespace qarn::emu
