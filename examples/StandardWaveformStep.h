#pragma once
// The example session's standard waveform step.

#include "fgen/interfaces/LibFgen.h"

// Configures a sine on CH1 and a square on CH2, reads both back and prints
// them; false (after printing why) when the card refused.
bool ConfigureStandardWaveforms(qarn::fgen::LibFgen& fgen);
