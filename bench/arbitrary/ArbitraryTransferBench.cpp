// Download (Create) and read-back (Retrieve) of a 1,000,000-sample waveform
// against the emulator through LibFgen, beside a minimal hand-written
// socket client that sends the same frames and waits for the same replies:
// stop the generating card, allocate, 8000-sample chunks, commit, restart.
// Both convert between doubles and 16-bit samples as they go, eight at a
// time with the same code.
//
// The emulator runs in a child process, so that this process holds only the
// driver's and the clients' memory; before the timed runs the driver's extra
// memory during a transfer is measured from the peak resident size.
// Then rounds of one transfer per client (PairedRounds.h). At the end:
// samples per second, the wall and client-CPU ratios to the minimal client
// that waits in bounded steps as the driver does (the targets) and to one
// that waits without bound, the sends per transfer, and the memory.
//
//   qarn_arbitrary_bench [--address=127.x.y.z] [--rounds=N]

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/root/ImpFgen.h"
#include "link/session/LinkSession.h"
#include "support/BenchMain.h"
#include "support/EmulatorProcess.h"
#include "support/PairedRounds.h"
#include "support/Transfers.h"
#include "util/fd/UniqueFd.h"

namespace {

using qarn::bench::TransferClient;
using qarn::bench::Waits;

constexpr std::size_t kSamples = 1'000'000;
constexpr std::uint8_t kSlot = 2;
constexpr qarn::bench::Targets kTargets{1.10, 1.15};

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

MemoryReport MeasureDriverMemory(qarn::fgen::LibFgenArbitraryWaveform& waveform, const std::vector<double>& samples) {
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

// Both clients store and read back the same samples, as the card keeps them.
void CheckAgreement(qarn::fgen::LibFgenArbitraryWaveform& waveform, TransferClient& client,
                    const std::vector<double>& samples) {
  const std::int32_t byDriver = waveform.Create(samples);
  const std::int32_t byClient = qarn::bench::MinimalCreate(client, samples);
  std::vector<double> driverReadBack;
  std::vector<double> clientReadBack;
  waveform.Retrieve(byClient, driverReadBack);
  qarn::bench::MinimalRetrieve(client, byDriver, clientReadBack);
  if (driverReadBack != clientReadBack || driverReadBack != qarn::bench::AsStored(samples)) {
    throw std::runtime_error("driver and minimal client disagree");
  }
  waveform.Clear(byDriver);
  waveform.Clear(byClient);
}

int rounds = 25;

// Rounds of one transfer per client; prints the driver's figures.
void Measure(const char* operation, std::vector<qarn::bench::Contender>& contenders) {
  const auto figures = qarn::bench::MeasureRounds(contenders, rounds, 1);
  const qarn::bench::Figures& driver = figures[2];
  std::printf(
      "%-8s driver %6.1f Msamples/s, minimal client %6.1f Msamples/s, ratio driver/minimal wall %s "
      "cpu %s  sends driver %.0f minimal %.0f  (%d rounds)\n"
      "         against a minimal client whose waits are unbounded: wall %.3f cpu %.3f\n",
      operation, kSamples / driver.secondsPerCall / 1e6, kSamples / figures[0].secondsPerCall / 1e6,
      qarn::bench::Judged(driver.wall, kTargets.wall).c_str(), qarn::bench::Judged(driver.cpu, kTargets.cpu).c_str(),
      driver.last.syscalls, figures[0].last.syscalls, rounds, driver.wallUnbounded, driver.cpuUnbounded);
  std::fflush(stdout);
}

// One chunk of samples as they travel (16-bit), in whole pages.
constexpr double kChunkWireBytes = 16 * 1024;

void PrintMemory(const char* operation, std::optional<std::int64_t> extra, const char* beyond) {
  if (!extra) {
    std::printf("%-8s extra memory: not measured (no /proc/self/clear_refs)\n", operation);
    return;
  }
  const double kib = qarn::bench::AsPrinted(static_cast<double>(*extra) / 1024, 1);
  std::printf("%-8s extra memory beyond %s: %.1f KiB peak resident (%s one chunk of wire samples, %.0f KiB)\n",
              operation, beyond, kib, qarn::bench::Verdict(kib, kChunkWireBytes / 1024), kChunkWireBytes / 1024);
}

void Run(const std::string& address) {
  const qarn::bench::EmulatorProcess emulator({.host = address, .cards = {{kSlot, "mq5400_7108"}}});
  Driver driver(emulator.Host());
  TransferClient bounded(Waits::kBounded, emulator.Host(), kSlot);
  TransferClient unbounded(Waits::kUnbounded, emulator.Host(), kSlot);
  qarn::fgen::LibFgenArbitraryWaveform& waveform = *driver.fgen.Arbitrary->Waveform;
  const std::vector<double> samples = qarn::bench::Ramp(kSamples);

  const MemoryReport memory = MeasureDriverMemory(waveform, samples);
  CheckAgreement(waveform, bounded, samples);
  const std::int32_t stored = waveform.Create(samples);

  const auto clear = [&waveform](std::int32_t handle) { waveform.Clear(handle); };
  const auto minimalCreate = [&samples](TransferClient& client) {
    return [&samples, &client] { return qarn::bench::MinimalCreate(client, samples); };
  };
  qarn::bench::Creates boundedCreate(bounded.Socket(), minimalCreate(bounded), clear);
  qarn::bench::Creates unboundedCreate(unbounded.Socket(), minimalCreate(unbounded), clear);
  qarn::bench::Creates driverCreate(
      driver.Socket(), [&] { return waveform.Create(samples); }, clear);
  std::vector<qarn::bench::Contender> creates{
      {"bounded", boundedCreate}, {"unbounded", unboundedCreate}, {"driver", driverCreate}};
  Measure("Create", creates);

  std::vector<double> readBack;
  const auto minimalRetrieve = [&](TransferClient& client) {
    return [&readBack, &client, stored] {
      qarn::bench::MinimalRetrieve(client, stored, readBack);
      return readBack.size() == kSamples;
    };
  };
  qarn::bench::Calls boundedRetrieve(bounded.Socket(), minimalRetrieve(bounded));
  qarn::bench::Calls unboundedRetrieve(unbounded.Socket(), minimalRetrieve(unbounded));
  qarn::bench::Calls driverRetrieve(
      driver.Socket(), [&] { return waveform.Retrieve(stored, readBack) >= 0 && readBack.size() == kSamples; });
  std::vector<qarn::bench::Contender> retrieves{
      {"bounded", boundedRetrieve}, {"unbounded", unboundedRetrieve}, {"driver", driverRetrieve}};
  Measure("Retrieve", retrieves);

  PrintMemory("Create", memory.create, "the caller's samples");
  PrintMemory("Retrieve", memory.retrieve, "the samples returned");
  driver.fgen.Close();
}

}  // namespace

int main(int argc, char** argv) {
  // --address=A puts the emulator on A (empty: a free address), so that two
  // runs can share a machine; --rounds=N sets the rounds per operation.
  // Other flags are ignored.
  std::string address;
  for (int i = 1; i < argc; ++i) {
    using qarn::bench::FlagValue;
    if (const auto value = FlagValue(argv[i], "address")) address = *value;
    if (const auto value = FlagValue(argv[i], "rounds")) rounds = std::max(1, std::atoi(value->data()));
  }
  return qarn::bench::RunPinned("qarn_arbitrary_bench", [&] {
    std::printf("%zu samples, 8000 per chunk\n", kSamples);
    Run(address);
  });
}
