#pragma once
// Frequency modulation, which the card does not offer.

#include "fgen/interfaces/LibFgenFM.h"
#include "fgen/modulation/ModulationRefusal.h"

namespace qarn::fgen {

// None of the FM members traces an argument.
inline constexpr ModulationNames kFMNames{"ImpFgenFM", "Deviation", false};

class ImpFgenFM final : public ModulationRefusal<LibFgenFM, kFMNames> {
 public:
  using ModulationRefusal::ModulationRefusal;

  LinkStatus get_InternalDeviation(double* val) override;
  LinkStatus put_InternalDeviation(double val) override;
};

}  // namespace qarn::fgen
