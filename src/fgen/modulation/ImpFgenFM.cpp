#include "fgen/modulation/ImpFgenFM.h"

namespace qarn::fgen {

// The card has no frequency modulation: every operation is refused.

LinkStatus ImpFgenFM::get_InternalDeviation(double*) {
  RefuseModulation(*this, kFMNames, "get_InternalDeviation", kRefusedAttribute);
}
LinkStatus ImpFgenFM::put_InternalDeviation(double val) {
  RefuseModulation(*this, kFMNames, "put_InternalDeviation", kRefusedAttribute, Arg("val", val));
}

}  // namespace qarn::fgen
