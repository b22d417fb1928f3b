#include "support/BenchMain.h"

#include <cstdio>
#include <exception>
#include <string>

#include "link/status/QARNException.h"
#include "support/OneCpu.h"

namespace qarn::bench {

std::optional<std::string_view> FlagValue(std::string_view arg, std::string_view name) {
  if (!arg.starts_with("--") || !arg.substr(2).starts_with(name) || arg.substr(2 + name.size(), 1) != "=") {
    return std::nullopt;
  }
  return arg.substr(3 + name.size());
}

int RunPinned(const char* program, const std::function<void()>& run) {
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

}  // namespace qarn::bench
