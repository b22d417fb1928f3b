#pragma once
// Benchmarks that compare two clients of a loopback peer pin themselves to
// one processor: a round trip then always costs the same two context
// switches, instead of depending on whether the scheduler happened to put
// client and peer on one core or on two (which changes a loopback round trip
// several times over and made the comparisons swing).

namespace qarn::test {

// Keeps the calling thread, and the threads and processes it starts later,
// on the last processor it may use now (so `taskset` still chooses). The
// processor's number, or -1 when it cannot be set.
int PinToOneCpu();

}  // namespace qarn::test
