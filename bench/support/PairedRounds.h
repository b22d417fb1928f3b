#pragma once
// Measuring the driver beside minimal clients on a shared machine: in
// rounds, each contender runs one batch of calls, the order reversing every
// round, so that batches moments apart see the same load; a round's ratios
// compare them, and the medians over the rounds are what is printed.
// Contender 0 is the minimal client that waits in bounded steps as the
// driver must (the targets compare with it), contender 1 the one that waits
// without bound (printed beside).
//
// A client has bool Call() (false: the call failed), int Socket() (-1: no
// socket to watch) and may have void Tidy(), run after each batch outside
// its times (to clear what the calls made).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/AllocationCount.h"
#include "support/PollCounter.h"
#include "support/SocketCallCounter.h"

namespace qarn::bench {

// One batch of calls by one client: its times, and per call the system
// calls on its socket and what the calling thread allocated meanwhile.
struct Batch {
  double wall = 0;
  double cpu = 0;
  double syscalls = 0;
  double allocations = 0;
  double allocatedBytes = 0;
  double zeroFilledBytes = 0;
};

double ThreadCpuSeconds();
double WallSeconds();

template <class Client>
Batch RunBatch(Client& client, int calls) {
  const test::SocketCallCounter counted(client.Socket());
  const test::PollCounter polls(client.Socket());
  const std::int64_t allocated = test::Allocations();
  const std::int64_t bytes = test::AllocatedBytes();
  const std::int64_t zeroed = test::ZeroFilledBytes();
  const double cpu = ThreadCpuSeconds();
  const double wall = WallSeconds();
  for (int i = 0; i < calls; ++i) {
    if (!client.Call()) throw std::runtime_error("a call failed");
  }
  Batch batch{WallSeconds() - wall, ThreadCpuSeconds() - cpu};
  batch.syscalls = static_cast<double>(counted.Sends() + counted.Receives() + polls.Count()) / calls;
  batch.allocations = static_cast<double>(test::Allocations() - allocated) / calls;
  batch.allocatedBytes = static_cast<double>(test::AllocatedBytes() - bytes) / calls;
  batch.zeroFilledBytes = static_cast<double>(test::ZeroFilledBytes() - zeroed) / calls;
  if constexpr (requires { client.Tidy(); }) client.Tidy();
  return batch;
}

double Median(std::vector<double> values);

// A median with the 95 % confidence interval that the order of the values
// gives it (no assumption about their distribution).
struct MedianInterval {
  double median = 0;
  double low = 0;
  double high = 0;
};
MedianInterval MedianWithInterval(std::vector<double> values);

// The most a driver's wall and CPU ratios may be.
struct Targets {
  double wall = 0;
  double cpu = 0;
};

// A client under its name, with its batches and the targets it is held to.
struct Contender {
  template <class Client>
  Contender(std::string name, Client& client, Targets targets = {})
      : name(std::move(name)), run([&client](int calls) { return RunBatch(client, calls); }), targets(targets) {}

  std::string name;
  std::function<Batch(int calls)> run;
  Targets targets;
};

// A contender's medians over the rounds.
struct Figures {
  double wall = 0;           // wall time over the bounded minimal client's
  double cpu = 0;            // calling thread's CPU time over the bounded minimal client's
  double wallUnbounded = 0;  // the same over the unbounded minimal client's
  double cpuUnbounded = 0;
  double secondsPerCall = 0;
  Batch last;  // the per-call counts of the last batch
};

// Calls per batch for about `seconds` of the bounded minimal client (within
// least and most), after a warm-up batch of `warmUp` calls by every contender.
int CallsPerBatch(std::vector<Contender>& contenders, int warmUp, double seconds, int least, int most);

std::vector<Figures> MeasureRounds(std::vector<Contender>& contenders, int rounds, int calls);

const char* Verdict(double value, double target);

// A figure rounded to the decimals it is printed with. Verdicts are given on
// the figure as printed, so that one printed as ABOVE its target never reads
// as equal to it, nor one printed as within as above it.
double AsPrinted(double figure, int decimals);

// "1.081 (ABOVE 1.08)": a figure with three decimals beside the most it may
// be (a target with at most two), judged as printed.
std::string Judged(double figure, double target);

// One line per contender beyond the two minimal clients: its ratios with
// its targets, per-call times, system calls and allocations, and the ratios
// to the unbounded client below it.
void PrintRatios(const std::vector<Contender>& contenders, const std::vector<Figures>& figures, int rounds, int calls);

}  // namespace qarn::bench
