// One request and its reply against a loopback peer, done by the driver and
// by a minimal blocking socket client that puts the same bytes on the wire:
// a small and a large link-layer exchange, and a real driver call through
// LibFgen (get_Range) against the emulated card. Repetitions of driver and
// minimal client take turns. At the end, per pair: the wall and client-CPU
// ratios of the medians, system calls per call on the client's socket for
// both, and the driver's allocations per call; then a cached getter in
// simulation with the call log closed and open.
//
//   qarn_rpc_bench [--address=127.x.y.z] [benchmark flags]

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      NoDelay(fd);
      ServeConnection(fd);
      ::close(fd);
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
  std::jthread thread_;
};

Peer& SharedPeer() {
  static Peer peer;
  return peer;
}

// System calls on the client's socket and allocations of this program,
// per call of the benchmark.
class CallCost {
 public:
  explicit CallCost(int fd) : calls_(fd), polls_(fd), before_(qarn::test::Allocations()) {}
  void Report(benchmark::State& state) const {
    const auto calls = static_cast<double>(state.iterations());
    state.counters["syscalls"] = (calls_.Sends() + calls_.Receives() + polls_.Count()) / calls;
    state.counters["allocs"] = static_cast<double>(qarn::test::Allocations() - before_) / calls;
  }

 private:
  qarn::test::SocketCallCounter calls_;
  qarn::test::PollCounter polls_;
  std::int64_t before_;
};

int ConnectTo(const std::string& host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  NoDelay(fd);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &remote.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Request after request on one connection, each followed by its reply of
// `replyBytes`; `check` looks at the reply.
template <class Check>
void MinimalExchanges(benchmark::State& state, const std::string& host, int port, std::uint8_t channel,
                      std::uint32_t functionId, const Bytes& data, std::size_t replyBytes, Check check) {
  const int fd = ConnectTo(host, port);
  if (fd < 0) {
    state.SkipWithError("connect failed");
    return;
  }
  Bytes request;
  AppendFrame(request, channel, HeaderPayload(0, functionId));
  AppendFrame(request, channel, data);
  Bytes reply(replyBytes);
  std::uint32_t frames = 0;
  {
    const CallCost cost(fd);
    for (auto _ : state) {
      const auto sequence = static_cast<std::uint16_t>((frames & 0xFFFF) ^ kRpcSequenceMask);
      request[4] = static_cast<std::uint8_t>(sequence >> 8);
      request[5] = static_cast<std::uint8_t>(sequence);
      WriteAll(fd, request.data(), request.size());
      if (!ReadAll(fd, reply.data(), reply.size()) || !check(reply)) state.SkipWithError("bad reply");
      frames += 2;
    }
    cost.Report(state);
  }
  ::close(fd);
}

void MinimalRoundTrips(benchmark::State& state, const Bytes& data) {
  MinimalExchanges(state, address, SharedPeer().Port(), 1, kFunction, data, 21,
                   [](const Bytes& reply) { return reply[20] == 0xFF; });
}

void DriverRoundTrips(benchmark::State& state, bool large) {
  RpcEntryList entries;
  RpcEntryList connected;
  RpcEntryList failed;
  RpcAddEntry(&entries, address + " " + std::to_string(SharedPeer().Port()) + " 1");
  std::unique_ptr<RpcHandle> handle;
  if (RpcOpen(handle, kRpcFlagNoShare, &entries, &connected, &failed) != 0 || !failed.Empty()) {
    state.SkipWithError("open failed");
    return;
  }
  const Bytes block(kLargePayload - 4, 0x5A);
  const std::uint8_t* data = block.data();
  const auto count = static_cast<std::int32_t>(block.size());
  const std::int32_t value = 1;
  const CallCost cost(handle->Link(0)->connection->socket.Fd());
  for (auto _ : state) {
    const LinkStatus called = large ? RpcCall(handle.get(), 0, kFunction, "%a1", &count, &data)
                                    : RpcCall(handle.get(), 0, kFunction, "%4", &value);
    std::int32_t link = 0;
    std::int32_t status = -1;
    std::uint8_t on = 0;
    const LinkStatus replied = RpcReply(handle.get(), &link, ~kFunction, "%4 %1", &status, &on);
    if (called < 0 || replied != 2 || on != 0xFF) state.SkipWithError("bad exchange");
  }
  cost.Report(state);
}

// The emulated card and a driver initialised on it, for the real call.
constexpr int kCardSlot = 2;
constexpr std::uint32_t kGetRange = 0x60023;

struct RangeSetup {
  RangeSetup()
      : mainframe({.host = NextAddress(address), .cards = {{kCardSlot, "mq5400_7108"}}, .requestLogCapacity = 0}) {
    mainframe.Start();
    fgen.Initialize("TCPIP0::" + mainframe.Host() + "::inst0::INSTR", false, false,
                    "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(2)");
  }
  int Socket() const { return session.GetConnectionManager().GetRpcHandle(0)->connections.front()->socket.Fd(); }

  qarn::emu::Mainframe mainframe;
  qarn::link::LinkSession session;
  qarn::fgen::ImpFgen fgen{&session};
};

RangeSetup& SharedRange() {
  static RangeSetup setup;
  return setup;
}

void MinimalRange(benchmark::State& state) {
  // Channel 1 as the request; the reply: header frame, then status and a double.
  MinimalExchanges(state, SharedRange().mainframe.Host(), 7117, kCardSlot, kGetRange, {0, 0, 0, 1}, 12 + 16,
                   [](const Bytes& reply) { return reply[16] == 0 && reply[19] == 0; });
}

void DriverRange(benchmark::State& state) {
  RangeSetup& setup = SharedRange();
  const CallCost cost(setup.Socket());
  double range = 0;
  for (auto _ : state) {
    if (setup.fgen.Output->get_Range("CH1", &range) != 0) state.SkipWithError("get_Range failed");
  }
  cost.Report(state);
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
  const CallCost cost(-1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fgen.Output->get_Enabled("CH1", &enabled));
  }
  cost.Report(state);
  static_cast<void>(session.GetLogWriter().CloseLog());
  std::error_code ignored;
  std::filesystem::remove(log, ignored);
}

void BM_MinimalSmall(benchmark::State& state) { MinimalRoundTrips(state, {0, 0, 0, 1}); }
void BM_DriverSmall(benchmark::State& state) { DriverRoundTrips(state, false); }
void BM_MinimalLarge(benchmark::State& state) {
  Bytes data;
  PutBig(data, kLargePayload - 4, 4);
  data.resize(kLargePayload, 0x5A);
  MinimalRoundTrips(state, data);
}
void BM_DriverLarge(benchmark::State& state) { DriverRoundTrips(state, true); }
void BM_MinimalRange(benchmark::State& state) { MinimalRange(state); }
void BM_DriverRange(benchmark::State& state) { DriverRange(state); }
void BM_CachedLogClosed(benchmark::State& state) { CachedGetter(state, false); }
void BM_CachedLogOpen(benchmark::State& state) { CachedGetter(state, true); }

// Loopback round trips are noisy on a shared machine: compare medians of
// repetitions that take turns (main turns interleaving on).
#define QARN_ROUND_TRIP(name) BENCHMARK(name)->UseRealTime()->MinTime(0.2)->Repetitions(9)->ReportAggregatesOnly(true)
QARN_ROUND_TRIP(BM_MinimalSmall);
QARN_ROUND_TRIP(BM_DriverSmall);
QARN_ROUND_TRIP(BM_MinimalLarge);
QARN_ROUND_TRIP(BM_DriverLarge);
QARN_ROUND_TRIP(BM_MinimalRange);
QARN_ROUND_TRIP(BM_DriverRange);
QARN_ROUND_TRIP(BM_CachedLogClosed);
QARN_ROUND_TRIP(BM_CachedLogOpen);

// Prints, from the medians, each driver benchmark over its minimal
// counterpart (wall and client CPU), the system calls per call of both and
// the driver's allocations per call; then the cached getter.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.benchmark_name();
      Median& median = medians_[name.substr(0, name.find('/'))];
      median.wall = run.GetAdjustedRealTime();
      median.cpu = run.GetAdjustedCPUTime();
      for (const char* counter : {"syscalls", "allocs"}) {
        if (const auto found = run.counters.find(counter); found != run.counters.end()) {
          median.counters[counter] = found->second.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* pair : {"Small", "Large", "Range"}) {
      const auto driver = medians_.find(std::string("BM_Driver") + pair);
      const auto minimal = medians_.find(std::string("BM_Minimal") + pair);
      if (driver == medians_.end() || minimal == medians_.end() || minimal->second.wall <= 0) continue;
      std::printf(
          "ratio driver/minimal %-5s wall %.3f cpu %.3f  syscalls/call driver %.2f minimal %.2f  "
          "driver allocs/call %.2f\n",
          pair, driver->second.wall / minimal->second.wall, driver->second.cpu / minimal->second.cpu,
          driver->second.counters["syscalls"], minimal->second.counters["syscalls"], driver->second.counters["allocs"]);
    }
    const auto closed = medians_.find("BM_CachedLogClosed");
    const auto open = medians_.find("BM_CachedLogOpen");
    if (closed != medians_.end() && open != medians_.end() && closed->second.wall > 0) {
      std::printf(
          "cached getter in simulation: log closed %.0f calls/s (%.2f allocs/call), log open %.0f calls/s, "
          "ratio closed/open %.1f\n",
          1e9 / closed->second.wall, closed->second.counters["allocs"], 1e9 / open->second.wall,
          open->second.wall / closed->second.wall);
    }
  }

 private:
  struct Median {
    double wall = 0;
    double cpu = 0;
    std::map<std::string, double> counters;
  };
  std::map<std::string, Median> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // --address=A puts the peer on A (and the emulated card on the next one).
  std::vector<char*> args;
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.push_back(argv[0]);
  args.push_back(interleave.data());
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--address=")) {
      address = std::string(arg.substr(10));
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
