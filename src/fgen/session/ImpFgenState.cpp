/*
 * Replacing the whole struct also returns the scalar settings to their initialisers.
 */
#include "fgen/session/ImpFgenState.h"

namespace qarn::fgen {

void ResetCaches(ImpFgenState& state, std::int32_t channelCount) { state.caches = FgenCaches::Defaults(channelCount); }

}  // namespace qarn::fgen
