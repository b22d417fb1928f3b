#pragma once
// The example session's arbitrary waveform step.

#include "fgen/interfaces/LibFgen.h"

// Downloads a waveform of a few thousand samples, reads it back, compares
// the two and plays it on CH1; false (after printing why) when the card
// refused or the read-back differs.
bool DownloadAndCompareWaveform(qarn::fgen::LibFgen& fgen);
