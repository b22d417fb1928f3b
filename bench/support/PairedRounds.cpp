/*
 * Runs the contenders' batches in alternating order over a number of rounds, turns each round into
 * ratios against the two minimal clients, and reduces these to medians and printed verdicts.
 * CallsPerBatch sizes the batches from a warm-up of contender 0. MeasureRounds indexes batches 0
 * and 1 as the bounded and unbounded baselines, so it needs at least two contenders, and
 * PrintRatios reports each contender from index 2 on. Verdicts compare the figure as printed with
 * its target.
 */
#include "support/PairedRounds.h"

#include <cmath>
#include <cstdio>

namespace qarn::bench {

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // This counts CPU time of the calling thread only, so work done on other threads is not
  // included.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  // The steady clock is not moved by clock adjustments; its epoch is arbitrary, so only
  // differences mean anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  // For an even count this takes the upper middle value, not the mean: {1,2,3,4} gives index 2,
  // value 3.
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

MedianInterval MedianWithInterval(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  // The ranks n/2 -+ 1.96 sqrt(n)/2 around the median.
  const double spread = 0.98 * std::sqrt(n);
  // Clamping keeps small n inside the vector: n = 4 gives ranks floor(0.04) = 0 and ceil(3.96) =
  // 4, clamped to 3, so the interval spans every value.
  const auto rank = [&](double r) { return static_cast<std::size_t>(std::clamp(r, 0.0, n - 1)); };
  return {Median(values), values[rank(std::floor(n / 2 - spread))], values[rank(std::ceil(n / 2 + spread))]};
}

int CallsPerBatch(std::vector<Contender>& contenders, int warmUp, double seconds, int least, int most) {
  // The other contenders warm up first, and contender 0 runs last, so its batch is the timing
  // probe.
  for (std::size_t i = 1; i < contenders.size(); ++i) contenders[i].run(warmUp);
  const Batch probe = contenders[0].run(warmUp);
  // Example: 1000 warm-up calls taking 0.05 s are 50 µs per call, so 2 s gives 40000 calls before
  // clamping to [least, most]; warmUp must be positive.
  return std::clamp(static_cast<int>(seconds / (probe.wall / warmUp)), least, most);
}

std::vector<Figures> MeasureRounds(std::vector<Contender>& contenders, int rounds, int calls) {
  const std::size_t count = contenders.size();
  std::vector<std::vector<double>> wall(count), cpu(count), wallUnbounded(count), cpuUnbounded(count), perCall(count);
  std::vector<Batch> batches(count);
  std::vector<Figures> figures(count);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      // Even rounds run 0 to count-1 and odd rounds run in reverse, so each contender alternates
      // between running early and late.
      const std::size_t i = round % 2 == 0 ? k : count - 1 - k;
      batches[i] = contenders[i].run(calls);
    }
    for (std::size_t i = 0; i < count; ++i) {
      // Each ratio divides by a batch of the same round, so load that shifts between rounds
      // cancels out; contender 0's own ratio is always 1.
      wall[i].push_back(batches[i].wall / batches[0].wall);
      cpu[i].push_back(batches[i].cpu / batches[0].cpu);
      wallUnbounded[i].push_back(batches[i].wall / batches[1].wall);
      cpuUnbounded[i].push_back(batches[i].cpu / batches[1].cpu);
      // Unlike the ratios, this is absolute seconds per call.
      perCall[i].push_back(batches[i].wall / calls);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    // last is the final round's batch, so its per-call counts come from that round alone.
    figures[i] = {Median(wall[i]),         Median(cpu[i]),     Median(wallUnbounded[i]),
                  Median(cpuUnbounded[i]), Median(perCall[i]), batches[i]};
  }
  return figures;
}

// A value equal to its target counts as within.
const char* Verdict(double value, double target) { return value <= target ? "within" : "ABOVE"; }

double AsPrinted(double figure, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Example: 1.0814 with 3 decimals scales to 1081.4, rounds to 1081 and gives 1.081.
  return std::round(figure * scale) / scale;
}

std::string Judged(double figure, double target) {
  const double shown = AsPrinted(figure, 3);
  char text[64];
  // Example: 1.0814 against 1.08 shows 1.081, above the target, giving "1.081 (ABOVE 1.08)";
  // 1.0804 shows 1.080 and reads within.
  std::snprintf(text, sizeof text, "%.3f (%s %.2f)", shown, Verdict(shown, target), target);
  return text;
}

void PrintRatios(const std::vector<Contender>& contenders, const std::vector<Figures>& figures, int rounds, int calls) {
  const Figures& minimal = figures[0];
  // Starting at 2 skips the two minimal clients; figures[0] supplies the bounded minimal client's
  // per-call figures.
  for (std::size_t i = 2; i < contenders.size(); ++i) {
    const Figures& driver = figures[i];
    const Targets& targets = contenders[i].targets;
    std::printf(
        "ratio driver/minimal %-5s wall %s cpu %s  per call driver %.0f ns minimal %.0f ns  "
        "syscalls/call driver %.2f minimal %.2f  driver allocs/call %.2f  (%d rounds of %d calls)\n"
        "      against a minimal client whose waits are unbounded: wall %.3f cpu %.3f\n",
        contenders[i].name.c_str(), Judged(driver.wall, targets.wall).c_str(), Judged(driver.cpu, targets.cpu).c_str(),
        driver.secondsPerCall * 1e9, minimal.secondsPerCall * 1e9, driver.last.syscalls, minimal.last.syscalls,
        driver.last.allocations, rounds, calls, driver.wallUnbounded, driver.cpuUnbounded);
  }
  std::fflush(stdout);
}

}  // namespace qarn::bench
