/*
 * Helps a benchmark's main function: it reads `--name=value` flags, pins the process to one
 * processor around the measured work while reporting failures, or spreads it over several
 * processors. The set of processors allowed at the start is read once into a function-local
 * static. RunPinned reads it before narrowing the affinity, so a later PinToProcessors still sees
 * the original set and not the single pinned processor.
 */
#include "support/BenchMain.h"

#include <sched.h>

#include <cstdio>
#include <exception>
#include <string>

#include "link/status/QARNException.h"
#include "support/OneCpu.h"

namespace qarn::bench {
namespace {

// The processors the program was allowed before it pinned itself; read once.
const cpu_set_t& AllowedAtStart() {
  static const cpu_set_t allowed = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity cannot be read, the set stays empty, so PinToProcessors later finds no
    // processor and reports that it did not pin.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
    return set;
  }();
  return allowed;
}

}  // namespace

std::optional<std::string_view> FlagValue(std::string_view arg, std::string_view name) {
  // Example: for arg "--rounds=9" and name "rounds", the prefix matches, substr(8, 1) is "=", and
  // the value "9" starts at 3 + 6 = 9; "--roundsx=9" fails the "=" test.
  if (!arg.starts_with("--") || !arg.substr(2).starts_with(name) || arg.substr(2 + name.size(), 1) != "=") {
    return std::nullopt;
  }
  return arg.substr(3 + name.size());
}

int RunPinned(const char* program, const std::function<void()>& run) {
  // This must run before PinToOneCpu narrows the affinity, or the captured set would hold only the
  // pinned processor.
  AllowedAtStart();
  const int cpu = test::PinToOneCpu();
  std::printf(cpu >= 0 ? "pinned to processor %d\n" : "not pinned (%d)\n", cpu);
  std::fflush(stdout);
  try {
    run();
  } catch (const link::QARNException& failure) {
    std::fprintf(stderr, "%s: %s\n", program, failure.message.c_str());
    return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", program, failure.what());
    return 1;
  }
  return 0;
}

bool PinToProcessors(int count) {
  const cpu_set_t& allowed = AllowedAtStart();
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  std::string names;
  // The scan runs downward, so the highest-numbered allowed processors are taken, and prepending
  // keeps the names ascending; with 0-7 allowed and count 2 it picks 7 and then 6 and prints "6
  // 7".
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && count > 0; --cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &chosen);
    names = std::to_string(cpu) + (names.empty() ? "" : " ") + names;
    --count;
  }
  // A count of zero or less, or an empty allowed set, leaves names empty, and the affinity is left
  // unchanged.
  if (names.empty() || ::sched_setaffinity(0, sizeof chosen, &chosen) != 0) {
    std::printf("not pinned to several processors\n");
    return false;
  }
  std::printf("pinned to processors %s\n", names.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace qarn::bench
