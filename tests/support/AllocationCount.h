#pragma once
// The allocations the calling thread has made so far: the program defines
// its own operator new, which counts them.

#include <cstdint>

namespace qarn::test {

std::int64_t Allocations();

}  // namespace qarn::test
