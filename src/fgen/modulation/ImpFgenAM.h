#pragma once
// Amplitude modulation, which the card does not offer.

#include "fgen/interfaces/LibFgenAM.h"
#include "fgen/modulation/ModulationRefusal.h"

namespace qarn::fgen {

inline constexpr ModulationNames kAMNames{"ImpFgenAM", "Depth", true};

class ImpFgenAM final : public ModulationRefusal<LibFgenAM, kAMNames> {
 public:
  using ModulationRefusal::ModulationRefusal;

  LinkStatus get_InternalDepth(double* val) override;
  LinkStatus put_InternalDepth(double val) override;
};

}  // namespace qarn::fgen
