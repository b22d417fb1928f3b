// One request and its reply against a loopback peer, done by the driver and
// by a minimal blocking socket client that puts the same bytes on the wire.
// The ratio driver/minimal is printed at the end.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "link/rpc/Rpc.h"
#include "support/SendCounter.h"

namespace {

using namespace qarn::link;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFunction = 0x60010;
constexpr std::int32_t kLargePayload = 32767;
constexpr const char* kAddress = "127.41.0.1";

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
    ::inet_pton(AF_INET, kAddress, &local.sin_addr);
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

// The request the minimal client sends: header frame and data frame.
Bytes MinimalRequest(std::uint32_t frameCount, const Bytes& data) {
  Bytes request;
  AppendFrame(request, 1, HeaderPayload(frameCount, kFunction));
  AppendFrame(request, 1, data);
  return request;
}

void MinimalRoundTrips(benchmark::State& state, const Bytes& data) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  NoDelay(fd);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(SharedPeer().Port()));
  ::inet_pton(AF_INET, kAddress, &remote.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  Bytes request = MinimalRequest(0, data);
  std::uint8_t reply[21];
  std::uint32_t frames = 0;
  for (auto _ : state) {
    const auto sequence = static_cast<std::uint16_t>((frames & 0xFFFF) ^ kRpcSequenceMask);
    request[4] = static_cast<std::uint8_t>(sequence >> 8);
    request[5] = static_cast<std::uint8_t>(sequence);
    WriteAll(fd, request.data(), request.size());
    if (!ReadAll(fd, reply, sizeof reply) || reply[20] != 0xFF) state.SkipWithError("bad reply");
    frames += 2;
  }
  ::close(fd);
}

void DriverRoundTrips(benchmark::State& state, bool large) {
  RpcEntryList entries;
  RpcEntryList connected;
  RpcEntryList failed;
  RpcAddEntry(&entries, std::string(kAddress) + " " + std::to_string(SharedPeer().Port()) + " 1");
  std::unique_ptr<RpcHandle> handle;
  if (RpcOpen(handle, kRpcFlagNoShare, &entries, &connected, &failed) != 0 || !failed.Empty()) {
    state.SkipWithError("open failed");
    return;
  }
  const qarn::link::test::SendCounter sends(handle->Link(0)->connection->socket.Fd());
  const Bytes block(kLargePayload - 4, 0x5A);
  const std::uint8_t* data = block.data();
  const auto count = static_cast<std::int32_t>(block.size());
  const std::int32_t value = 1;
  for (auto _ : state) {
    const LinkStatus called = large ? RpcCall(handle.get(), 0, kFunction, "%a1", &count, &data)
                                    : RpcCall(handle.get(), 0, kFunction, "%4", &value);
    std::int32_t link = 0;
    std::int32_t status = -1;
    std::uint8_t on = 0;
    const LinkStatus replied = RpcReply(handle.get(), &link, ~kFunction, "%4 %1", &status, &on);
    if (called < 0 || replied != 2 || on != 0xFF) state.SkipWithError("bad exchange");
  }
  state.counters["sends_per_request"] =
      benchmark::Counter(static_cast<double>(sends.Count()) / static_cast<double>(state.iterations()));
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

// Loopback round trips are noisy on a shared machine: compare medians.
#define QARN_ROUND_TRIP(name) \
  BENCHMARK(name)->UseRealTime()->MinTime(0.3)->Repetitions(7)->ReportAggregatesOnly(true)
QARN_ROUND_TRIP(BM_MinimalSmall);
QARN_ROUND_TRIP(BM_DriverSmall);
QARN_ROUND_TRIP(BM_MinimalLarge);
QARN_ROUND_TRIP(BM_DriverLarge);

// Prints each driver benchmark's median time over its minimal counterpart's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.benchmark_name();
      times_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* size : {"Small", "Large"}) {
      const auto driver = times_.find(std::string("BM_Driver") + size);
      const auto minimal = times_.find(std::string("BM_Minimal") + size);
      if (driver != times_.end() && minimal != times_.end() && minimal->second > 0) {
        std::cout << "ratio driver/minimal " << size << ": " << driver->second / minimal->second << "\n";
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
