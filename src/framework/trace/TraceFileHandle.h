#pragma once
// Owns the descriptor of an open trace file and closes it when dropped.

#include "compat/registry/UniqueFd.h"

namespace qarn::framework {

using TraceFileHandle = compat::UniqueFd;

}  // namespace qarn::framework
