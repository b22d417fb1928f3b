#pragma once
// The rows of the thirteen capability interfaces, joined in the order of
// the interfaces; the driver class's member table takes them after the
// inherent rows.

#include <tuple>
#include <utility>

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

namespace qarn::driver {

using InstrumentMemberTable = decltype(std::tuple_cat(
    std::declval<capability::output::Table>(), std::declval<capability::trigger::Table>(),
    std::declval<capability::standardWaveform::Table>(), std::declval<capability::arbitrary::Table>(),
    std::declval<capability::arbitrarySequence::Table>(), std::declval<capability::arbitraryWaveform::Table>(),
    std::declval<capability::am::Table>(), std::declval<capability::fm::Table>(),
    std::declval<capability::marker::Table>(), std::declval<capability::calibration::Table>(),
    std::declval<capability::configuration::Table>(), std::declval<capability::platform::Table>(),
    std::declval<capability::event::Table>()));

static_assert(std::tuple_size_v<InstrumentMemberTable> == 146, "one row per capability member");

}  // namespace qarn::driver
