#pragma once
// How often a run of this program calls futex(): threads that meet a held
// lock sleep and wake through it, so the count shows where calls queue.
// glibc makes the call inline, so it cannot be counted from inside; the
// run is a child process under `strace -f -c --seccomp-bpf -e trace=futex`,
// which stops the child at its futex calls only and lets every other
// system call run at full speed.

#include <optional>
#include <string>
#include <vector>

namespace qarn::bench {

// The futex calls of this program run again with `arguments`, all its
// threads together; nothing when strace cannot be run or the run fails.
std::optional<long> FutexCallsOfRun(const std::vector<std::string>& arguments);

}  // namespace qarn::bench
