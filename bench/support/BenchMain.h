#pragma once
// What the main function of a benchmark does around its measuring.

#include <functional>
#include <optional>
#include <string_view>

namespace qarn::bench {

// The value of the flag `--name=value` when arg is that flag.
std::optional<std::string_view> FlagValue(std::string_view arg, std::string_view name);

// Pins the program to one processor (call it before any thread or child
// process starts, so that they all share it) and says which; then runs
// `run`. A failure is printed under the program's name and gives 1.
int RunPinned(const char* program, const std::function<void()>& run);

// Lets the calling thread, and the threads and processes that it starts
// afterwards, run on the last `count` processors it was allowed at the
// start (fewer when there are not as many), and says which; false when that
// failed. Call it while no other thread of the program runs.
bool PinToProcessors(int count);

}  // namespace qarn::bench
