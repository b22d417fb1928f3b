// Download (Create) and read-back (Retrieve) of a 1,000,000-sample waveform
// against the emulator, done by the driver and by a minimal hand-written
// socket client that sends the same frames and waits for the same replies:
// stop the generating card, allocate, 8000-sample chunks, commit, restart.
// Both convert between doubles and 16-bit samples as they go.
//
// The emulator runs in a child process, so that this process holds only the
// driver's and the client's memory; before the timed runs the driver's extra
// memory during a transfer is measured from the peak resident size.
// At the end: samples per second for both, the wall and client-CPU ratios,
// the memory, and (column "sends") how many sends one transfer took.
//
//   qarn_arbitrary_bench [--address=127.x.y.z] [benchmark flags]

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/Mainframe.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/root/ImpFgen.h"
#include "link/session/LinkSession.h"
#include "link/status/QARNException.h"
#include "support/OneCpu.h"
#include "support/SocketCallCounter.h"
#include "util/fd/UniqueFd.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kSamples = 1'000'000;
constexpr std::int32_t kChunk = 8000;
constexpr std::uint8_t kSlot = 2;
constexpr std::uint16_t kSequenceMask = 0x5AC3;

// The emulator's loopback address; --address=A picks one, so that two runs
// can share a machine (empty: a free one).
std::string emulatorAddress;

constexpr std::uint32_t kQueryGenerating = 0x60063;
constexpr std::uint32_t kAbort = 0x60014;
constexpr std::uint32_t kInitiate = 0x60015;
constexpr std::uint32_t kAllocate = 0x60050;
constexpr std::uint32_t kWriteChunk = 0x60051;
constexpr std::uint32_t kCommit = 0x60052;
constexpr std::uint32_t kLength = 0x6005F;
constexpr std::uint32_t kReadChunk = 0x60060;

std::vector<double> Ramp() {
  std::vector<double> samples(kSamples);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<double>(i % 2001) / 1000.0 - 1.0;
  return samples;
}

// The emulated mainframe in a child process, until this object goes.
class EmulatorProcess {
 public:
  EmulatorProcess() {
    int hostPipe[2];
    int stopPipe[2];
    if (::pipe(hostPipe) != 0 || ::pipe(stopPipe) != 0) throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      ::close(hostPipe[0]);
      ::close(stopPipe[1]);
      Serve(hostPipe[1], stopPipe[0]);
    }
    ::close(hostPipe[1]);
    ::close(stopPipe[0]);
    stop_ = stopPipe[1];
    char text[64] = {};
    std::size_t got = 0;
    while (got < sizeof text - 1) {
      const ssize_t n = ::read(hostPipe[0], text + got, sizeof text - 1 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(hostPipe[0]);
    host_ = std::string(text, got);
    if (host_.empty()) throw std::runtime_error("the emulator did not start");
  }
  ~EmulatorProcess() {
    ::close(stop_);
    ::waitpid(child_, nullptr, 0);
  }
  const std::string& Host() const { return host_; }

 private:
  [[noreturn]] static void Serve(int hostOut, int stopIn) {
    int code = 0;
    try {
      qarn::emu::Mainframe mainframe(
          {.host = emulatorAddress, .cards = {{kSlot, "mq5400_7108"}}, .requestLogCapacity = 0});
      mainframe.Start();
      const std::string host = mainframe.Host();
      if (::write(hostOut, host.data(), host.size()) < 0) code = 1;
      ::close(hostOut);
      char byte = 0;
      while (::read(stopIn, &byte, 1) > 0) {
      }
      mainframe.Stop();
    } catch (const std::exception& e) {
      std::cerr << "emulator: " << e.what() << '\n';
      code = 1;
    }
    ::_exit(code);
  }

  pid_t child_ = -1;
  int stop_ = -1;
  std::string host_;
};

// The driver, initialised on the emulated card, on a link session of its
// own so that its socket can be watched.
struct Driver {
  explicit Driver(const std::string& host) {
    fgen.Initialize("TCPIP0::" + host + "::inst0::INSTR", false, false,
                    "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(2)");
  }
  int Socket() const { return session.GetConnectionManager().GetRpcHandle(0)->connections.front()->socket.Fd(); }

  qarn::link::LinkSession session;
  qarn::fgen::ImpFgen fgen{&session};
};

void PutBig(Bytes& out, std::uint64_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t GetBig(const std::uint8_t* in, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | in[i];
  return value;
}

// One request and its reply at a time on its own connection to the card.
class MinimalClient {
 public:
  explicit MinimalClient(const std::string& host) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(7117);
    ::inet_pton(AF_INET, host.c_str(), &remote.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
      throw std::runtime_error("connect failed");
    }
  }
  ~MinimalClient() { ::close(fd_); }
  int Socket() const { return fd_; }

  // Starts a request; the caller appends the data payload to the returned
  // buffer and calls Exchange.
  Bytes& Begin(std::uint32_t functionId) {
    out_.clear();
    AppendFrameHeader(8);
    PutBig(out_, (framesSent_ & 0xFFFF) ^ kSequenceMask, 2);
    PutBig(out_, 1, 2);
    PutBig(out_, functionId, 4);
    AppendFrameHeader(0);
    functionId_ = functionId;
    return out_;
  }

  // Sends the request and returns the reply's data payload (status first).
  std::span<const std::uint8_t> Exchange() {
    const std::size_t data = out_.size() - 16;
    out_[14] = static_cast<std::uint8_t>(data >> 8);
    out_[15] = static_cast<std::uint8_t>(data);
    Send();
    framesSent_ += 2;
    const std::span<const std::uint8_t> header = ReadFrame();
    if (header.size() != 8 || GetBig(header.data() + 4, 4) != ~functionId_) throw std::runtime_error("bad reply");
    if ((header[3] & 1) == 0) return {};
    const std::span<const std::uint8_t> payload = ReadFrame();
    if (payload.size() < 4 || GetBig(payload.data(), 4) != 0) throw std::runtime_error("card refused");
    return payload;
  }

  std::span<const std::uint8_t> Call(std::uint32_t functionId, std::optional<std::int32_t> argument = {}) {
    Bytes& request = Begin(functionId);
    if (argument) PutBig(request, static_cast<std::uint32_t>(*argument), 4);
    return Exchange();
  }

 private:
  void AppendFrameHeader(std::size_t length) {
    out_.push_back(0xB6);
    out_.push_back(kSlot);
    PutBig(out_, length, 2);
  }

  void Send() {
    std::size_t done = 0;
    while (done < out_.size()) {
      const ssize_t put = ::send(fd_, out_.data() + done, out_.size() - done, MSG_NOSIGNAL);
      if (put <= 0) throw std::runtime_error("send failed");
      done += static_cast<std::size_t>(put);
    }
  }

  // Makes `count` received bytes available at in_[position_].
  void Need(std::size_t count) {
    if (filled_ - position_ >= count) return;
    std::memmove(in_.data(), in_.data() + position_, filled_ - position_);
    filled_ -= position_;
    position_ = 0;
    while (filled_ < count) {
      const ssize_t got = ::recv(fd_, in_.data() + filled_, in_.size() - filled_, 0);
      if (got <= 0) throw std::runtime_error("connection lost");
      filled_ += static_cast<std::size_t>(got);
    }
  }

  std::span<const std::uint8_t> ReadFrame() {
    Need(4);
    const std::size_t length = GetBig(in_.data() + position_ + 2, 2);
    Need(4 + length);
    const std::span<const std::uint8_t> payload(in_.data() + position_ + 4, length);
    position_ += 4 + length;
    return payload;
  }

  int fd_ = -1;
  std::uint64_t framesSent_ = 0;
  std::uint32_t functionId_ = 0;
  Bytes out_;
  Bytes in_ = Bytes(64 * 1024);
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

std::int16_t ToWire(double sample) {
  if (sample != sample) return 0;
  if (sample >= 1.0) return 32767;
  return static_cast<std::int16_t>(std::max(sample, -1.0) * 32768.0);
}

// The generation wrap: true when the card was generating and is now stopped.
bool Stop(MinimalClient& client) {
  const bool generating = client.Call(kQueryGenerating)[4] != 0;
  if (generating) client.Call(kAbort);
  return generating;
}

// A chunk request names the waveform (or allocation), the offset and the count.
Bytes& BeginChunk(MinimalClient& client, std::uint32_t functionId, std::int32_t handle, std::int32_t offset,
                  std::int32_t count) {
  Bytes& request = client.Begin(functionId);
  for (const std::int32_t value : {handle, offset, count}) PutBig(request, static_cast<std::uint32_t>(value), 4);
  return request;
}

std::int32_t MinimalCreate(MinimalClient& client, const std::vector<double>& samples) {
  const bool restart = Stop(client);
  const auto count = static_cast<std::int32_t>(samples.size());
  const auto allocation = static_cast<std::int32_t>(GetBig(client.Call(kAllocate, count).data() + 4, 4));
  for (std::int32_t offset = 0;; offset += kChunk) {
    const std::int32_t chunk = std::min(kChunk, count - offset);
    Bytes& request = BeginChunk(client, kWriteChunk, allocation, offset, chunk);
    const std::size_t at = request.size();
    request.resize(at + 2 * static_cast<std::size_t>(chunk));
    for (std::int32_t i = 0; i < chunk; ++i) {
      const auto wire = static_cast<std::uint16_t>(ToWire(samples[static_cast<std::size_t>(offset + i)]));
      request[at + 2 * i] = static_cast<std::uint8_t>(wire >> 8);
      request[at + 2 * i + 1] = static_cast<std::uint8_t>(wire);
    }
    client.Exchange();
    if (chunk < kChunk) break;
  }
  const auto handle = static_cast<std::int32_t>(GetBig(client.Call(kCommit, allocation).data() + 4, 4));
  if (restart) client.Call(kInitiate);
  return handle;
}

void MinimalRetrieve(MinimalClient& client, std::int32_t handle, std::vector<double>& samples) {
  const bool restart = Stop(client);
  const auto length = static_cast<std::int32_t>(GetBig(client.Call(kLength, handle).data() + 4, 4));
  samples.clear();
  samples.reserve(static_cast<std::size_t>(length));
  for (std::int32_t offset = 0;; offset += kChunk) {
    const std::int32_t chunk = std::min(kChunk, length - offset);
    BeginChunk(client, kReadChunk, handle, offset, chunk);
    const std::span<const std::uint8_t> reply = client.Exchange();
    const std::uint32_t received = GetBig(reply.data() + 4, 4);
    if (reply.size() != 8 + 2 * static_cast<std::size_t>(received)) throw std::runtime_error("bad chunk");
    for (std::uint32_t i = 0; i < received; ++i) {
      samples.push_back(static_cast<std::int16_t>(GetBig(reply.data() + 8 + 2 * i, 2)) / 32768.0);
    }
    if (chunk < kChunk) break;
  }
  if (restart) client.Call(kInitiate);
}

// Peak resident memory, reset before each measurement (Linux 4.0 and later).
// Read and reset with plain system calls into stack buffers: heap memory
// touched by the measuring itself would count as the driver's.
struct ResidentMemory {
  static std::optional<std::int64_t> Field(std::string_view name) {
    char text[4096];
    const qarn::util::UniqueFd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!status.IsOpen()) return std::nullopt;
    const ssize_t size = ::read(status.Fd(), text, sizeof text - 1);
    if (size <= 0) return std::nullopt;
    const std::string_view all(text, static_cast<std::size_t>(size));
    const std::size_t at = all.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    return std::strtoll(text + at + name.size(), nullptr, 10) * 1024;
  }
  // The resident size now, after handing freed memory back and starting a new peak.
  static std::optional<std::int64_t> StartPeak() {
    ::malloc_trim(0);
    const qarn::util::UniqueFd clear(::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC));
    if (!clear.IsOpen() || ::write(clear.Fd(), "5", 1) != 1) return std::nullopt;
    return Field("VmRSS:");
  }
  static std::optional<std::int64_t> PeakSince(std::optional<std::int64_t> start) {
    const std::optional<std::int64_t> peak = Field("VmHWM:");
    if (!start || !peak) return std::nullopt;
    return *peak - *start;
  }
};

// Bytes of the whole pages an array lies on: what it holds resident.
std::int64_t PagesSpanned(const double* data, std::size_t count) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(data) / page;
  const auto last = (reinterpret_cast<std::uintptr_t>(data + count) + page - 1) / page;
  return static_cast<std::int64_t>((last - first) * page);
}

struct MemoryReport {
  std::optional<std::int64_t> create;    // beyond the caller's samples
  std::optional<std::int64_t> retrieve;  // beyond the samples returned
};

MemoryReport MeasureDriverMemory(qarn::fgen::LibFgenArbitraryWaveform& waveform) {
  const std::vector<double> samples = Ramp();
  MemoryReport report;
  // Code that runs for the first time brings its pages in too; a short
  // waveform of two frames' worth runs the same code first, with blocks too
  // small to hold a full chunk.
  const std::vector<double> warmUp(3000, 0.5);
  std::vector<double> warmedUp;
  const std::int32_t warm = waveform.Create(warmUp);
  waveform.Retrieve(warm, warmedUp);
  waveform.Clear(warm);
  const auto beforeCreate = ResidentMemory::StartPeak();
  const std::int32_t handle = waveform.Create(samples);
  report.create = ResidentMemory::PeakSince(beforeCreate);

  std::vector<double> readBack;
  const auto beforeRetrieve = ResidentMemory::StartPeak();
  waveform.Retrieve(handle, readBack);
  const auto retrieved = ResidentMemory::PeakSince(beforeRetrieve);
  if (retrieved) report.retrieve = *retrieved - PagesSpanned(readBack.data(), readBack.capacity());
  if (readBack.size() != samples.size()) throw std::runtime_error("the read-back differs in length");
  waveform.Clear(handle);
  return report;
}

// Both clients store and read back the same samples.
void CheckAgreement(qarn::fgen::LibFgenArbitraryWaveform& waveform, MinimalClient& client) {
  const std::vector<double> samples = Ramp();
  const std::int32_t byDriver = waveform.Create(samples);
  const std::int32_t byClient = MinimalCreate(client, samples);
  std::vector<double> driverReadBack;
  std::vector<double> clientReadBack;
  waveform.Retrieve(byClient, driverReadBack);
  MinimalRetrieve(client, byDriver, clientReadBack);
  if (driverReadBack != clientReadBack || driverReadBack.size() != samples.size()) {
    throw std::runtime_error("driver and minimal client disagree");
  }
  waveform.Clear(byDriver);
  waveform.Clear(byClient);
}

struct Context {
  qarn::fgen::LibFgenArbitraryWaveform* waveform = nullptr;
  MinimalClient* client = nullptr;
  int driverSocket = -1;
  std::vector<double> samples = Ramp();
  std::int32_t stored = 0;  // read back by both
};

// Samples per second, and how many sends one transfer takes on the socket.
void Count(benchmark::State& state, int sends) {
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.counters["sends"] = benchmark::Counter(static_cast<double>(sends) / static_cast<double>(state.iterations()));
}

template <class Create>
void CreateLoop(benchmark::State& state, Context& context, int socket, Create create) {
  const qarn::test::SocketCallCounter calls(socket);
  int untimed = 0;  // the driver's Clear goes out on the driver's socket
  for (auto _ : state) {
    const std::int32_t handle = create();
    state.PauseTiming();
    const int before = calls.Sends();
    context.waveform->Clear(handle);
    untimed += calls.Sends() - before;
    state.ResumeTiming();
  }
  Count(state, calls.Sends() - untimed);
}

template <class Retrieve>
void RetrieveLoop(benchmark::State& state, int socket, Retrieve retrieve) {
  const qarn::test::SocketCallCounter calls(socket);
  std::vector<double> samples;
  for (auto _ : state) {
    retrieve(samples);
    benchmark::DoNotOptimize(samples.data());
  }
  Count(state, calls.Sends());
}

void Register(Context& context) {
  const auto configure = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2)->Repetitions(12)->ReportAggregatesOnly(true);
  };
  configure(benchmark::RegisterBenchmark("BM_MinimalCreate", [&context](benchmark::State& state) {
    CreateLoop(state, context, context.client->Socket(),
               [&] { return MinimalCreate(*context.client, context.samples); });
  }));
  configure(benchmark::RegisterBenchmark("BM_DriverCreate", [&context](benchmark::State& state) {
    CreateLoop(state, context, context.driverSocket, [&] { return context.waveform->Create(context.samples); });
  }));
  configure(benchmark::RegisterBenchmark("BM_MinimalRetrieve", [&context](benchmark::State& state) {
    RetrieveLoop(state, context.client->Socket(),
                 [&](std::vector<double>& out) { MinimalRetrieve(*context.client, context.stored, out); });
  }));
  configure(benchmark::RegisterBenchmark("BM_DriverRetrieve", [&context](benchmark::State& state) {
    RetrieveLoop(state, context.driverSocket,
                 [&](std::vector<double>& out) { context.waveform->Retrieve(context.stored, out); });
  }));
}

// Prints samples per second of both clients and the driver's time over the
// minimal client's, from the medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(MemoryReport memory) : memory_(memory) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.benchmark_name();
      const std::string key = name.substr(0, name.find('/'));
      seconds_[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      cpuSeconds_[key] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << "\n" << kSamples << " samples, 8000 per chunk\n";
    for (const char* operation : {"Create", "Retrieve"}) {
      const auto driver = seconds_.find(std::string("BM_Driver") + operation);
      const auto minimal = seconds_.find(std::string("BM_Minimal") + operation);
      if (driver == seconds_.end() || minimal == seconds_.end() || minimal->second <= 0) continue;
      const double ratio = driver->second / minimal->second;
      const std::string driverName = std::string("BM_Driver") + operation;
      const std::string minimalName = std::string("BM_Minimal") + operation;
      const double cpuRatio = cpuSeconds_[minimalName] > 0 ? cpuSeconds_[driverName] / cpuSeconds_[minimalName] : 0;
      std::printf(
          "%-8s driver %6.1f Msamples/s, minimal client %6.1f Msamples/s, ratio driver/minimal wall %.3f (%s %.2f) "
          "cpu %.3f (%s %.2f)\n",
          operation, kSamples / driver->second / 1e6, kSamples / minimal->second / 1e6, ratio,
          Verdict(ratio, kWallTarget), kWallTarget, cpuRatio, Verdict(cpuRatio, kCpuTarget), kCpuTarget);
    }
    PrintMemory("Create", memory_.create, "the caller's samples");
    PrintMemory("Retrieve", memory_.retrieve, "the samples returned");
  }

 private:
  static constexpr double kWallTarget = 1.10;
  static constexpr double kCpuTarget = 1.15;
  // One chunk of samples as they travel (16-bit), in whole pages.
  static constexpr double kChunkWireBytes = 16 * 1024;

  static const char* Verdict(double value, double target) { return value <= target ? "within" : "ABOVE"; }

  static void PrintMemory(const char* operation, std::optional<std::int64_t> extra, const char* beyond) {
    if (!extra) {
      std::printf("%-8s extra memory: not measured (no /proc/self/clear_refs)\n", operation);
      return;
    }
    std::printf("%-8s extra memory beyond %s: %.1f KiB peak resident (%s one chunk of wire samples, %.0f KiB)\n",
                operation, beyond, static_cast<double>(*extra) / 1024,
                Verdict(static_cast<double>(*extra), kChunkWireBytes), kChunkWireBytes / 1024);
  }

  MemoryReport memory_;
  std::map<std::string, double> seconds_;
  std::map<std::string, double> cpuSeconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the four benchmarks take turns, so that both clients see
  // the same load of a shared machine; flags given later win.
  std::vector<char*> args;
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.push_back(argv[0]);
  args.push_back(interleave.data());
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--address=")) {
      emulatorAddress = std::string(arg.substr(10));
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
    // Forked before any thread of this process starts.
    const EmulatorProcess emulator;
    Driver driver(emulator.Host());
    MinimalClient client(emulator.Host());
    Context context;
    context.waveform = driver.fgen.Arbitrary->Waveform;
    context.client = &client;
    context.driverSocket = driver.Socket();

    const MemoryReport memory = MeasureDriverMemory(*context.waveform);
    CheckAgreement(*context.waveform, client);
    context.stored = context.waveform->Create(context.samples);

    Register(context);
    RatioReporter reporter(memory);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    driver.fgen.Close();
  } catch (const qarn::link::QARNException& failure) {
    std::cerr << "qarn_arbitrary_bench: " << failure.message << '\n';
    return 1;
  } catch (const std::exception& failure) {
    std::cerr << "qarn_arbitrary_bench: " << failure.what() << '\n';
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
