#pragma once
// What the calling thread has allocated so far. The program that links this
// file defines the allocation functions itself, which count: malloc, calloc
// and realloc (so C code, COM strings and arrays count too; operator new
// goes through malloc), for the shared libraries it loads as well. Under
// AddressSanitizer, which owns malloc, the program defines operator new
// instead, and only that counts.

#include <cstdint>

namespace qarn::test {

// Calls that allocated (a realloc counts as one).
std::int64_t Allocations();
// Bytes asked for by those calls.
std::int64_t AllocatedBytes();
// Bytes asked for zero-filled (calloc).
std::int64_t ZeroFilledBytes();

}  // namespace qarn::test
