#pragma once

// The expect line and each interface's members= held against what the
// description holds: every count that differs is reported, all at once, the
// interfaces' at their lines and the others at the expect line.

#include "CFace.h"
#include "Model.h"

namespace qarn::idlgen {

void CheckExpectations(const Description& description, const CFace& face);

}  // namespace qarn::idlgen
