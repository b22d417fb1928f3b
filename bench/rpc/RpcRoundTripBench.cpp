// One request and its reply against a loopback peer, done by the driver and
// by a minimal blocking socket client that puts the same bytes on the wire:
// a small and a large link-layer exchange, and a real driver call through
// LibFgen (get_Range) against the emulated card.
//
// Each pair is measured in rounds: a batch of calls by the driver, then
// batches by the minimal client (the order reverses every round), each batch
// about two milliseconds long. A round's ratio compares batches run moments
// apart, so the load of a shared machine touches them alike; the median over
// the rounds is printed, wall and client-thread CPU, with the system calls
// per call on the client's socket for both and the driver's allocations per
// call. The minimal client runs twice: waiting in bounded steps as the
// driver must (the targets' comparison), and waiting without bound. Then a cached getter in simulation with the call
// log closed and open (Google Benchmark).
//
//   qarn_rpc_bench [--address=127.x.y.z] [--pair=NAME] [--rounds=N] [benchmark flags]

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "emulator/Mainframe.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/root/ImpFgen.h"
#include "link/rpc/Rpc.h"
#include "link/session/LinkSession.h"
#include "support/AllocationCount.h"
#include "support/BenchMain.h"
#include "support/MinimalFrames.h"
#include "support/PairedRounds.h"
#include "support/PreparedClient.h"

namespace {

using namespace qarn::link;
using qarn::bench::AppendFrame;
using qarn::bench::Bytes;
using qarn::bench::HeaderPayload;
using qarn::bench::PreparedClient;
using qarn::bench::PutBig;
using qarn::bench::Waits;

constexpr std::uint32_t kFunction = 0x60010;
constexpr std::int32_t kLargePayload = 32767;
// The peer's loopback address; --address picks another, so that two runs
// can share a machine. The emulated mainframe takes the next address.
std::string address = "127.41.0.1";

std::string NextAddress(const std::string& host) {
  const std::size_t dot = host.rfind('.');
  return host.substr(0, dot + 1) + std::to_string(std::stoi(host.substr(dot + 1)) % 250 + 1);
}

// Answers every request (header frame and data frame) with status 0 and 0xFF.
class Peer {
 public:
  Peer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(listener_, 4) != 0) {
      throw std::runtime_error("cannot listen");
    }
    socklen_t length = sizeof local;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    thread_ = std::jthread([this] { Serve(); });
  }
  ~Peer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
  }
  int Port() const { return port_; }

 private:
  // Each connection on a thread of its own: a pair's two clients stay
  // connected side by side.
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      qarn::bench::NoDelay(fd);
      connections_.emplace_back([fd] {
        ServeConnection(fd);
        ::close(fd);
      });
    }
  }

  static void ServeConnection(int fd) {
    std::vector<std::uint8_t> payload(kLargePayload);
    for (std::uint32_t sent = 0;; sent += 2) {
      std::uint8_t header[4];
      std::uint8_t channel = 0;
      for (int frame = 0; frame < 2; ++frame) {
        if (!qarn::bench::ReadAll(fd, header, sizeof header)) return;
        channel = header[1];
        if (!qarn::bench::ReadAll(fd, payload.data(), static_cast<std::size_t>((header[2] << 8) | header[3]))) return;
      }
      Bytes reply;
      AppendFrame(reply, channel, HeaderPayload(sent, ~kFunction));
      AppendFrame(reply, channel, Bytes{0, 0, 0, 0, 0xFF});
      qarn::bench::WriteAll(fd, reply.data(), reply.size());
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::vector<std::jthread> connections_;
  std::jthread thread_;
};

Peer& SharedPeer() {
  static Peer peer;
  return peer;
}

bool PeerAnswered(const Bytes& reply) { return reply[20] == 0xFF; }

PreparedClient MinimalSmall(Waits waits) {
  return {waits, address, SharedPeer().Port(), 1, kFunction, {0, 0, 0, 1}, 21, PeerAnswered};
}

PreparedClient MinimalLarge(Waits waits) {
  // The array count, then filler up to the largest frame.
  Bytes data;
  PutBig(data, kLargePayload - 4, 4);
  const Bytes filler(kLargePayload - 4, 0x5A);
  data.insert(data.end(), filler.begin(), filler.end());
  return {waits, address, SharedPeer().Port(), 1, kFunction, data, 21, PeerAnswered};
}

// The driver's link layer on the same peer: RpcCall and RpcReply.
class DriverExchange {
 public:
  explicit DriverExchange(bool large) : large_(large) {
    RpcEntryList entries;
    RpcEntryList connected;
    RpcEntryList failed;
    RpcAddEntry(&entries, address + " " + std::to_string(SharedPeer().Port()) + " 1");
    if (RpcOpen(handle_, kRpcFlagNoShare, &entries, &connected, &failed) != 0 || !failed.Empty()) {
      throw std::runtime_error("RpcOpen failed");
    }
  }
  int Socket() const { return handle_->Link(0)->connection->socket.Fd(); }

  bool Call() {
    const std::uint8_t* data = block_.data();
    const LinkStatus called = large_ ? RpcCall(handle_.get(), 0, kFunction, "%a1", &count_, &data)
                                     : RpcCall(handle_.get(), 0, kFunction, "%4", &value_);
    std::int32_t link = 0;
    std::int32_t status = -1;
    std::uint8_t on = 0;
    const LinkStatus replied = RpcReply(handle_.get(), &link, ~kFunction, "%4 %1", &status, &on);
    return called >= 0 && replied == 2 && on == 0xFF;
  }

 private:
  bool large_;
  std::unique_ptr<RpcHandle> handle_;
  Bytes block_ = Bytes(kLargePayload - 4, 0x5A);
  std::int32_t count_ = kLargePayload - 4;
  std::int32_t value_ = 1;
};

// The emulated card and a driver initialised on it, for the real call.
constexpr int kCardSlot = 2;
constexpr std::uint32_t kGetRange = 0x60023;

class DriverRange {
 public:
  DriverRange()
      : mainframe_({.host = NextAddress(address), .cards = {{kCardSlot, "mq5400_7108"}}, .requestLogCapacity = 0}) {
    mainframe_.Start();
    fgen_.Initialize("TCPIP0::" + mainframe_.Host() + "::inst0::INSTR", false, false,
                     "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(2)");
  }
  std::string Host() const { return mainframe_.Host(); }
  int Socket() const { return session_.GetConnectionManager().GetRpcHandle(0)->connections.front()->socket.Fd(); }

  bool Call() {
    double range = 0;
    return fgen_.Output->get_Range("CH1", &range) == 0;
  }

 private:
  qarn::emu::Mainframe mainframe_;
  qarn::link::LinkSession session_;
  qarn::fgen::ImpFgen fgen_{&session_};
};

// Channel 1 as the request; the reply: header frame, then status and a double.
PreparedClient MinimalRange(Waits waits, const DriverRange& driver) {
  return {waits,     driver.Host(), 7117,    kCardSlot,
          kGetRange, {0, 0, 0, 1},  12 + 16, [](const Bytes& reply) { return reply[16] == 0 && reply[19] == 0; }};
}

int rounds = 300;
constexpr qarn::bench::Targets kTargets{1.05, 1.10};

// Rounds of one batch per client of about two milliseconds each; prints
// the driver's medians beside the bounded and the unbounded minimal client.
template <class Driver>
void MeasurePair(const char* name, Driver& driver, PreparedClient& bounded, PreparedClient& unbounded) {
  std::vector<qarn::bench::Contender> contenders{
      {"bounded", bounded}, {"unbounded", unbounded}, {name, driver, kTargets}};
  const int calls = qarn::bench::CallsPerBatch(contenders, 200, 2e-3, 20, 5000);
  const auto figures = qarn::bench::MeasureRounds(contenders, rounds, calls);
  qarn::bench::PrintRatios(contenders, figures, rounds, calls);
}

// Which pairs run: all, or the one --pair names.
std::string onlyPair;

bool Runs(std::string_view pair) { return onlyPair.empty() || onlyPair == pair; }

void MeasurePairs() {
  if (Runs("Small")) {
    DriverExchange driver(false);
    PreparedClient bounded = MinimalSmall(Waits::kBounded);
    PreparedClient unbounded = MinimalSmall(Waits::kUnbounded);
    MeasurePair("Small", driver, bounded, unbounded);
  }
  if (Runs("Large")) {
    DriverExchange driver(true);
    PreparedClient bounded = MinimalLarge(Waits::kBounded);
    PreparedClient unbounded = MinimalLarge(Waits::kUnbounded);
    MeasurePair("Large", driver, bounded, unbounded);
  }
  if (Runs("Range")) {
    DriverRange driver;
    PreparedClient bounded = MinimalRange(Waits::kBounded, driver);
    PreparedClient unbounded = MinimalRange(Waits::kUnbounded, driver);
    MeasurePair("Range", driver, bounded, unbounded);
  }
}

// A cached getter in simulation: the call log closed, or open on a file.
void CachedGetter(benchmark::State& state, bool logOpen) {
  qarn::link::LinkSession session;
  qarn::fgen::ImpFgen fgen{&session};
  fgen.Initialize("", false, false, "Simulate=True, QueryInstrStatus=False, DriverSetup = Slots=(1=mq5400_7108)");
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("qarn-bench-" + std::to_string(::getpid()) + ".log");
  if (logOpen && session.GetLogWriter().OpenLog(log.string(), "w") != 0) {
    state.SkipWithError("cannot open the log");
    return;
  }
  bool enabled = false;
  if (fgen.Output->get_Enabled("CH1", &enabled) != 0) state.SkipWithError("get_Enabled failed");
  const std::int64_t allocated = qarn::test::Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fgen.Output->get_Enabled("CH1", &enabled));
  }
  state.counters["allocs"] =
      static_cast<double>(qarn::test::Allocations() - allocated) / static_cast<double>(state.iterations());
  static_cast<void>(session.GetLogWriter().CloseLog());
  std::error_code ignored;
  std::filesystem::remove(log, ignored);
}

void BM_CachedLogClosed(benchmark::State& state) { CachedGetter(state, false); }
void BM_CachedLogOpen(benchmark::State& state) { CachedGetter(state, true); }

BENCHMARK(BM_CachedLogClosed)->MinTime(0.05)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CachedLogOpen)->MinTime(0.05)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints, from the medians, the cached getter's calls per second with the
// log closed and open, and its allocations per call with the log closed.
class CachedReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.benchmark_name();
      Median& median = medians_[name.substr(0, name.find('/'))];
      median.wall = run.GetAdjustedRealTime();
      if (const auto found = run.counters.find("allocs"); found != run.counters.end()) median.allocs = found->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto closed = medians_.find("BM_CachedLogClosed");
    const auto open = medians_.find("BM_CachedLogOpen");
    if (closed == medians_.end() || open == medians_.end() || closed->second.wall <= 0) return;
    const double ratio = qarn::bench::AsPrinted(open->second.wall / closed->second.wall, 1);
    std::printf(
        "cached getter in simulation: log closed %.0f calls/s (%.2f allocs/call), log open %.0f calls/s, "
        "ratio closed/open %.1f (%s 3.0)\n",
        1e9 / closed->second.wall, closed->second.allocs, 1e9 / open->second.wall, ratio,
        ratio >= 3.0 ? "within: at least" : "BELOW");
  }

 private:
  struct Median {
    double wall = 0;
    double allocs = 0;
  };
  std::map<std::string, Median> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // --address=A puts the peer on A (and the emulated card on the next one);
  // --pair=Small|Large|Range runs one pair only; --rounds=N sets the rounds
  // per pair.
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    using qarn::bench::FlagValue;
    if (const auto value = FlagValue(argv[i], "address")) {
      address = *value;
    } else if (const auto pair = FlagValue(argv[i], "pair")) {
      onlyPair = *pair;
    } else if (const auto count = FlagValue(argv[i], "rounds")) {
      rounds = std::max(1, std::atoi(count->data()));
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  // The cached getter's benchmarks stay on the processor the pairs ran on.
  if (qarn::bench::RunPinned("qarn_rpc_bench", MeasurePairs) != 0) {
    return 1;
  }
  CachedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
