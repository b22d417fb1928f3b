#include "fgen/modulation/ImpFgenAM.h"

namespace qarn::fgen {

// The card has no amplitude modulation: every operation is refused.

LinkStatus ImpFgenAM::get_InternalDepth(double*) {
  RefuseModulation(*this, kAMNames, "get_InternalDepth", kRefusedAttribute);
}
LinkStatus ImpFgenAM::put_InternalDepth(double val) {
  RefuseModulation(*this, kAMNames, "put_InternalDepth", kRefusedAttribute, Arg("val", val));
}

}  // namespace qarn::fgen
