#pragma once
// The member table of the thirteen capability interfaces, one header per
// group.

#include "driver/arbitrary/ArbitraryMembers.h"
#include "driver/arbitrary/ArbitrarySequenceMembers.h"
#include "driver/arbitrary/ArbitraryWaveformMembers.h"
#include "driver/modulation/AMMembers.h"
#include "driver/modulation/FMMembers.h"
#include "driver/output/EventMembers.h"
#include "driver/output/MarkerMembers.h"
#include "driver/output/OutputMembers.h"
#include "driver/output/StandardWaveformMembers.h"
#include "driver/output/TriggerMembers.h"
#include "driver/storage/CalibrationMembers.h"
#include "driver/storage/ConfigurationMembers.h"
#include "driver/storage/PlatformMembers.h"
