#pragma once
// The rows of the thirteen capability interfaces, in the order of the
// interface description; the driver class's member table takes them after
// the inherent rows. The rule's rows are generated; the rows it does not
// make are written in the files of their areas, included here first.

#include "driver/arbitrary/ArbitrarySequenceMembers.h"
#include "driver/arbitrary/ArbitraryWaveformMembers.h"
#include "driver/output/EventMembers.h"
#include "driver/storage/CalibrationMembers.h"
// After the rows it names: InstrumentMemberTable.
#include "driver/QARNFgenInstrumentRows.h"
