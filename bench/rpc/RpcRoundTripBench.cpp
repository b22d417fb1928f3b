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
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "support/OneCpu.h"
#include "support/PollCounter.h"
#include "support/SocketCallCounter.h"

namespace {

using namespace qarn::link;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFunction = 0x60010;
constexpr std::int32_t kLargePayload = 32767;
// The peer's loopback address; --address picks another, so that two runs
// can share a machine. The emulated mainframe takes the next address.
std::string address = "127.41.0.1";

std::string NextAddress(const std::string& host) {
  const std::size_t dot = host.rfind('.');
  return host.substr(0, dot + 1) + std::to_string(std::stoi(host.substr(dot + 1)) % 250 + 1);
}

void PutBig(Bytes& out, std::uint64_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendFrame(Bytes& out, std::uint8_t channel, const Bytes& payload) {
  out.push_back(0xB6);
  out.push_back(channel);
  PutBig(out, payload.size(), 2);
  out.insert(out.end(), payload.begin(), payload.end());
}

Bytes HeaderPayload(std::uint32_t frameCount, std::uint32_t functionId) {
  Bytes payload;
  PutBig(payload, (frameCount & 0xFFFF) ^ kRpcSequenceMask, 2);
  PutBig(payload, 1, 2);
  PutBig(payload, functionId, 4);
  return payload;
}

bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(fd, data, size, MSG_WAITALL);
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::send(fd, data, size, MSG_NOSIGNAL);
    if (put <= 0) return;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void NoDelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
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
      NoDelay(fd);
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
        if (!ReadAll(fd, header, sizeof header)) return;
        channel = header[1];
        if (!ReadAll(fd, payload.data(), static_cast<std::size_t>((header[2] << 8) | header[3]))) return;
      }
      Bytes reply;
      AppendFrame(reply, channel, HeaderPayload(sent, ~kFunction));
      AppendFrame(reply, channel, {0, 0, 0, 0, 0xFF});
      WriteAll(fd, reply.data(), reply.size());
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

int ConnectTo(const std::string& host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  NoDelay(fd);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &remote.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect to " + host);
  }
  return fd;
}

// How a minimal client waits: as long as it takes, or the way the driver
// must, in bounded steps (a 0.25 s receive and send time-out, which costs the
// kernel a timer per wait).
enum class Waits { kUnbounded, kBounded };

// The minimal client: one prepared request after another on its own
// connection, each followed by its reply of `replyBytes`; `check` looks at
// the reply.
class MinimalClient {
 public:
  using Check = bool (*)(const Bytes& reply);
  MinimalClient(Waits waits, const std::string& host, int port, std::uint8_t channel, std::uint32_t functionId,
                const Bytes& data, std::size_t replyBytes, Check check)
      : fd_(ConnectTo(host, port)), reply_(replyBytes), check_(check) {
    if (waits == Waits::kBounded) {
      const timeval step{0, 250'000};
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step);
      ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &step, sizeof step);
    }
    AppendFrame(request_, channel, HeaderPayload(0, functionId));
    AppendFrame(request_, channel, data);
  }
  MinimalClient(const MinimalClient&) = delete;
  MinimalClient& operator=(const MinimalClient&) = delete;
  ~MinimalClient() { ::close(fd_); }
  int Socket() const { return fd_; }

  bool Call() {
    const auto sequence = static_cast<std::uint16_t>((frames_ & 0xFFFF) ^ kRpcSequenceMask);
    request_[4] = static_cast<std::uint8_t>(sequence >> 8);
    request_[5] = static_cast<std::uint8_t>(sequence);
    WriteAll(fd_, request_.data(), request_.size());
    frames_ += 2;
    return ReadAll(fd_, reply_.data(), reply_.size()) && check_(reply_);
  }

 private:
  int fd_;
  Bytes request_;
  Bytes reply_;
  Check check_;
  std::uint32_t frames_ = 0;
};

bool PeerAnswered(const Bytes& reply) { return reply[20] == 0xFF; }

MinimalClient MinimalSmall(Waits waits) {
  return {waits, address, SharedPeer().Port(), 1, kFunction, {0, 0, 0, 1}, 21, PeerAnswered};
}

MinimalClient MinimalLarge(Waits waits) {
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
MinimalClient MinimalRange(Waits waits, const DriverRange& driver) {
  return {waits,     driver.Host(), 7117,    kCardSlot,
          kGetRange, {0, 0, 0, 1},  12 + 16, [](const Bytes& reply) { return reply[16] == 0 && reply[19] == 0; }};
}

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One batch of calls by one client: its times, system calls on its socket
// and the allocations made meanwhile.
struct Batch {
  double wall = 0;
  double cpu = 0;
  double syscalls = 0;
  double allocations = 0;
};

template <class Client>
Batch RunBatch(Client& client, int calls) {
  const qarn::test::SocketCallCounter counted(client.Socket());
  const qarn::test::PollCounter polls(client.Socket());
  const std::int64_t allocated = qarn::test::Allocations();
  const double cpu = ThreadCpuSeconds();
  const double wall = WallSeconds();
  for (int i = 0; i < calls; ++i) {
    if (!client.Call()) throw std::runtime_error("a call failed");
  }
  Batch batch{WallSeconds() - wall, ThreadCpuSeconds() - cpu, 0, 0};
  batch.syscalls = static_cast<double>(counted.Sends() + counted.Receives() + polls.Count()) / calls;
  batch.allocations = static_cast<double>(qarn::test::Allocations() - allocated) / calls;
  return batch;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

int rounds = 300;
constexpr double kWallTarget = 1.05;
constexpr double kCpuTarget = 1.10;

const char* Verdict(double value, double target) { return value <= target ? "within" : "ABOVE"; }

// Rounds of one batch per client (the order reversing every round); prints
// the medians of the rounds' ratios and of the per-call figures. The targets
// compare the driver with the minimal client that waits in bounded steps as
// the driver does; the ratio to the unbounded one is printed beside it.
template <class Driver>
void MeasurePair(const char* name, Driver& driver, MinimalClient& bounded, MinimalClient& unbounded) {
  // Warm up, and size a batch to about two milliseconds of calls.
  RunBatch(driver, 200);
  RunBatch(unbounded, 200);
  const Batch probe = RunBatch(bounded, 200);
  const int calls = std::clamp(static_cast<int>(2e-3 / (probe.wall / 200)), 20, 5000);
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> wallUnbounded;
  std::vector<double> cpuUnbounded;
  std::vector<double> driverCall;
  std::vector<double> minimalCall;
  Batch driverBatch;
  Batch boundedBatch;
  Batch unboundedBatch;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      driverBatch = RunBatch(driver, calls);
      boundedBatch = RunBatch(bounded, calls);
      unboundedBatch = RunBatch(unbounded, calls);
    } else {
      unboundedBatch = RunBatch(unbounded, calls);
      boundedBatch = RunBatch(bounded, calls);
      driverBatch = RunBatch(driver, calls);
    }
    wall.push_back(driverBatch.wall / boundedBatch.wall);
    cpu.push_back(driverBatch.cpu / boundedBatch.cpu);
    wallUnbounded.push_back(driverBatch.wall / unboundedBatch.wall);
    cpuUnbounded.push_back(driverBatch.cpu / unboundedBatch.cpu);
    driverCall.push_back(driverBatch.wall / calls);
    minimalCall.push_back(boundedBatch.wall / calls);
  }
  const double wallRatio = Median(wall);
  const double cpuRatio = Median(cpu);
  std::printf(
      "ratio driver/minimal %-5s wall %.3f (%s %.2f) cpu %.3f (%s %.2f)  per call driver %.0f ns minimal %.0f ns  "
      "syscalls/call driver %.2f minimal %.2f  driver allocs/call %.2f  (%d rounds of %d calls)\n"
      "      against a minimal client whose waits are unbounded: wall %.3f cpu %.3f\n",
      name, wallRatio, Verdict(wallRatio, kWallTarget), kWallTarget, cpuRatio, Verdict(cpuRatio, kCpuTarget),
      kCpuTarget, Median(driverCall) * 1e9, Median(minimalCall) * 1e9, driverBatch.syscalls, boundedBatch.syscalls,
      driverBatch.allocations, rounds, calls, Median(wallUnbounded), Median(cpuUnbounded));
  std::fflush(stdout);
}

// Which pairs run: all, or the one --pair names.
std::string onlyPair;

bool Runs(std::string_view pair) { return onlyPair.empty() || onlyPair == pair; }

void MeasurePairs() {
  if (Runs("Small")) {
    DriverExchange driver(false);
    MinimalClient bounded = MinimalSmall(Waits::kBounded);
    MinimalClient unbounded = MinimalSmall(Waits::kUnbounded);
    MeasurePair("Small", driver, bounded, unbounded);
  }
  if (Runs("Large")) {
    DriverExchange driver(true);
    MinimalClient bounded = MinimalLarge(Waits::kBounded);
    MinimalClient unbounded = MinimalLarge(Waits::kUnbounded);
    MeasurePair("Large", driver, bounded, unbounded);
  }
  if (Runs("Range")) {
    DriverRange driver;
    MinimalClient bounded = MinimalRange(Waits::kBounded, driver);
    MinimalClient unbounded = MinimalRange(Waits::kUnbounded, driver);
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
    const double ratio = open->second.wall / closed->second.wall;
    std::printf(
        "cached getter in simulation: log closed %.0f calls/s (%.2f allocs/call), log open %.0f calls/s, "
        "ratio closed/open %.1f (%s 3.0)\n",
        1e9 / closed->second.wall, closed->second.allocs, 1e9 / open->second.wall, ratio,
        ratio >= 3.0 ? "within" : "BELOW");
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
    const std::string_view arg = argv[i];
    if (arg.starts_with("--address=")) {
      address = std::string(arg.substr(10));
    } else if (arg.starts_with("--pair=")) {
      onlyPair = std::string(arg.substr(7));
    } else if (arg.starts_with("--rounds=")) {
      rounds = std::max(1, std::atoi(argv[i] + 9));
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  // Before any thread or the emulator starts, so that they all share it.
  const int cpu = qarn::test::PinToOneCpu();
  std::printf(cpu >= 0 ? "pinned to processor %d\n" : "not pinned (%d)\n", cpu);
  try {
    MeasurePairs();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "qarn_rpc_bench: %s\n", failure.what());
    return 1;
  }
  CachedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
