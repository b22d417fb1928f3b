#pragma once
// Owns the descriptor of an open trace file and closes it when dropped.

#include "util/fd/UniqueFd.h"

namespace qarn::framework {

using TraceFileHandle = util::UniqueFd;

}  // namespace qarn::framework
