// The driver as its users call it, beside a minimal hand-written socket
// client doing the same bytes against the same emulated card: through
// LibFgen, through the COM face (IQARNFgenOutput, IQARNFgenArbitraryWaveform)
// and through the C face (the typed functions, and the attribute functions
// by id).
//
// - a live getter and setter (output impedance of CH1): rounds of batches of
//   about two milliseconds (PairedRounds.h), per call the system calls on the
//   driver's socket and what the calling thread allocated (allocator calls,
//   COM strings and arrays included);
// - a 1,000,000-sample Create and Retrieve: rounds of one transfer each, with
//   the sample-sized buffers allocated per call and the bytes zero-filled;
// - the cached getter in simulation (output enabled of CH1), its time and
//   allocations beside LibFgen's;
// - sessions at once: the live getter through four C sessions (and four COM
//   sessions), each called by a thread of its own, beside four minimal
//   clients on four threads, as the share of the minimal clients'
//   throughput that each keeps, all at once and one session at a time; and
//   the futex calls of a run of those calls alone, per 365,000 calls.
//
// Each driver session has a card of its own (a card is claimed by one
// session); the minimal clients talk to LibFgen's card. The emulator runs in
// a child process.
//
//   qarn_faces_bench [--address=127.x.y.z] [--rounds=N] [--transfer-rounds=N]
//                    [--futex-calls=N] [--part=getter,setter,transfer,cached,sessions]

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QarnFgen.h"
#include "compat/activation/Activation.h"
#include "compat/automation/SafeArray.h"
#include "compat/base/Apartment.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/TempRegistry.h"
#include "compat/text/Bstr.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/root/ImpFgen.h"
#include "interfaces/QARNFgenInterfaces.h"
#include "link/session/LinkSession.h"
#include "support/BenchMain.h"
#include "support/EmulatorProcess.h"
#include "support/FutexCount.h"
#include "support/PairedRounds.h"
#include "support/ParallelBatches.h"
#include "support/PreparedClient.h"
#include "support/Transfers.h"

namespace {

using qarn::bench::Bytes;
using qarn::bench::Contender;
using qarn::bench::PreparedClient;
using qarn::bench::Targets;
using qarn::bench::TransferClient;
using qarn::bench::Waits;
using qarn::compat::ComPtr;

constexpr std::uint8_t kLibSlot = 2;
constexpr std::uint8_t kComSlot = 3;
constexpr std::uint8_t kCSlot = 4;
// Sessions at once: the cards of four C and four COM sessions, and of as
// many again for the runs whose futex calls are counted.
constexpr int kAtOnce = 4;
constexpr std::uint8_t kCSlotsAtOnce = 5;
constexpr std::uint8_t kComSlotsAtOnce = kCSlotsAtOnce + kAtOnce;
constexpr std::uint8_t kCSlotsCounted = kComSlotsAtOnce + kAtOnce;
constexpr std::uint8_t kComSlotsCounted = kCSlotsCounted + kAtOnce;
constexpr int kLastSlot = kComSlotsCounted + kAtOnce - 1;
constexpr std::size_t kSamples = 1'000'000;
constexpr std::uint32_t kGetImpedance = 0x60075;
constexpr std::uint32_t kPutImpedance = 0x60074;
constexpr double kImpedance = 50.0;
constexpr const char* kChannel = "CH1";

constexpr Targets kLibTargets{1.05, 1.10};
constexpr Targets kComTargets{1.06, 1.12};
constexpr Targets kCTargets{1.08, 1.15};
constexpr double kTransferWallTarget = 1.20;
// With sessions at once, the most the C face's throughput ratio may lose
// against its own with one session, and the most futex calls it may make.
constexpr double kAtOnceLoss = 0.01;
constexpr long kFutexPer = 365'000;
constexpr long kFutexTarget = 100;

int rounds = 300;
int transferRounds = 15;
long futexCalls = kFutexPer;
// The parts that run: all, or those --part names.
std::string parts;

bool Runs(std::string_view part) { return parts.empty() || parts.find(part) != std::string::npos; }

std::string Resource(const std::string& host) { return "TCPIP0::" + host + "::inst0::INSTR"; }
std::string LiveOptions(int slot) {
  return "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(" + std::to_string(slot) + ")";
}
constexpr const char* kSimulatedOptions = "Simulate=True, QueryInstrStatus=False, DriverSetup = Slots=(1=mq5400_7108)";
// No mainframe answers there: a simulated session never connects.
constexpr const char* kSimulatedResource = "TCPIP0::127.0.113.250::inst0::INSTR";

// The sockets of this process connected to port 7117 of host.
std::set<int> SocketsTo(const std::string& host) {
  std::set<int> found;
  in_addr wanted{};
  ::inet_pton(AF_INET, host.c_str(), &wanted);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
        peer.sin_addr.s_addr == wanted.s_addr && ntohs(peer.sin_port) == 7117) {
      found.insert(fd);
    }
  }
  return found;
}

// The one socket to host that `open` made.
template <class Open>
int SocketOpenedBy(const std::string& host, Open&& open) {
  const std::set<int> before = SocketsTo(host);
  open();
  int made = -1;
  for (const int fd : SocketsTo(host)) {
    if (!before.contains(fd)) made = fd;
  }
  return made;
}

// The driver module, registered in a temporary registry for the program's life.
class RegisteredModule {
 public:
  RegisteredModule() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) throw std::runtime_error("no COM");
    void* module = ::dlopen(QARN_DRIVER_MODULE, RTLD_NOW | RTLD_LOCAL);
    const auto registerServer =
        module != nullptr ? reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer")) : nullptr;
    if (registerServer == nullptr || registerServer() != S_OK) throw std::runtime_error("cannot register the driver");
  }

 private:
  qarn::test::TempRegistry registry_;
};

// ---- sessions of the three kinds ----

struct LibSession {
  LibSession(const std::string& host, const std::string& options) {
    fgen.Initialize(host.empty() ? "" : Resource(host), false, false, options);
  }
  ~LibSession() { static_cast<void>(fgen.Close()); }
  int Socket() const { return session.GetConnectionManager().GetRpcHandle(0)->connections.front()->socket.Fd(); }

  qarn::link::LinkSession session;
  qarn::fgen::ImpFgen fgen{&session};
};

class ComSession {
 public:
  ComSession(const std::string& resource, const std::string& options) {
    const HRESULT made = CoCreateInstance(CLSID_QARNFgen, nullptr, CLSCTX_INPROC_SERVER, IID_IIviDriver,
                                          reinterpret_cast<void**>(driver_.ReleaseAndGetAddressOf()));
    if (FAILED(made)) throw std::runtime_error("cannot create the driver object");
    const qarn::compat::Bstr name = qarn::compat::Bstr::FromUtf8(resource);
    const qarn::compat::Bstr setup = qarn::compat::Bstr::FromUtf8(options);
    if (FAILED(driver_->Initialize(name.Get(), VARIANT_FALSE, VARIANT_FALSE, setup.Get()))) {
      throw std::runtime_error("COM Initialize failed");
    }
    Query(output_);
    Query(waveform_);
  }
  ~ComSession() { static_cast<void>(driver_->Close()); }
  IQARNFgenOutput& Output() const { return *output_.Get(); }
  IQARNFgenArbitraryWaveform& Waveform() const { return *waveform_.Get(); }

 private:
  template <class I>
  void Query(ComPtr<I>& out) {
    if (FAILED(driver_->QueryInterface(qarn::compat::IidOf<I>(),
                                       reinterpret_cast<void**>(out.ReleaseAndGetAddressOf())))) {
      throw std::runtime_error("missing interface");
    }
  }

  ComPtr<IIviDriver> driver_;
  ComPtr<IQARNFgenOutput> output_;
  ComPtr<IQARNFgenArbitraryWaveform> waveform_;
};

class CSession {
 public:
  CSession(const std::string& resource, const std::string& options) {
    if (QarnFgen_InitWithOptions(resource.c_str(), VI_FALSE, VI_FALSE, options.c_str(), &vi_) != VI_SUCCESS) {
      throw std::runtime_error("QarnFgen_InitWithOptions failed");
    }
  }
  ~CSession() { static_cast<void>(QarnFgen_close(vi_)); }
  ViSession Vi() const { return vi_; }

 private:
  ViSession vi_ = 0;
};

// ---- the calls ----

// A contender of the rounds that runs call() on a socket.
template <class Function>
qarn::bench::Calls<Function> On(int socket, Function call) {
  return {socket, std::move(call)};
}

Bytes ChannelOne() { return {0, 0, 0, 1}; }

Bytes ChannelOneAnd(double value) {
  Bytes data = ChannelOne();
  qarn::bench::PutBig(data, std::bit_cast<std::uint64_t>(value), 8);
  return data;
}

bool StatusZero(const Bytes& reply) { return reply[16] == 0 && reply[17] == 0 && reply[18] == 0 && reply[19] == 0; }

// Status and a double after the header frame; a put's reply holds the status alone.
PreparedClient MinimalGet(Waits waits, const std::string& host) {
  return {waits, host, 7117, kLibSlot, kGetImpedance, ChannelOne(), 12 + 16, StatusZero};
}
PreparedClient MinimalPut(Waits waits, const std::string& host) {
  return {waits, host, 7117, kLibSlot, kPutImpedance, ChannelOneAnd(kImpedance), 12 + 8, StatusZero};
}

struct Sessions {
  const std::string& host;
  LibSession& lib;
  ComSession& com;
  int comSocket;
  CSession& c;
  int cSocket;
};

// The same call through LibFgen, the COM face, the C face's typed function
// and its attribute function, beside the minimal clients (the lines are
// named "<kind> <face>"), in rounds of batches of about two milliseconds.
template <class Lib, class Com, class C, class Attribute>
void MeasureFaces(const char* kind, Sessions& s, PreparedClient& bounded, PreparedClient& unbounded, Lib lib, Com com,
                  C c, Attribute attribute) {
  auto viaLib = On(s.lib.Socket(), lib);
  auto viaCom = On(s.comSocket, com);
  auto viaC = On(s.cSocket, c);
  auto viaAttribute = On(s.cSocket, attribute);
  const std::string name(kind);
  std::vector<Contender> contenders{{"bounded", bounded},
                                    {"unbounded", unbounded},
                                    {name + " LibFgen", viaLib, kLibTargets},
                                    {name + " COM", viaCom, kComTargets},
                                    {name + " C", viaC, kCTargets},
                                    {name + " C attribute", viaAttribute, kCTargets}};
  const int calls = qarn::bench::CallsPerBatch(contenders, 200, 2e-3, 20, 5000);
  qarn::bench::PrintRatios(contenders, qarn::bench::MeasureRounds(contenders, rounds, calls), rounds, calls);
}

void MeasureGetters(Sessions& s) {
  PreparedClient bounded = MinimalGet(Waits::kBounded, s.host);
  PreparedClient unbounded = MinimalGet(Waits::kUnbounded, s.host);
  const qarn::compat::Bstr channel(u"CH1");
  double value = 0;
  MeasureFaces(
      "get", s, bounded, unbounded, [&] { return s.lib.fgen.Output->get_Impedance(kChannel, &value) == 0; },
      [&] { return s.com.Output().get_Impedance(channel.Get(), &value) == S_OK; },
      [&] { return QarnFgen_GetOutputImpedance(s.c.Vi(), kChannel, &value) == VI_SUCCESS; },
      [&] {
        return QarnFgen_GetAttributeViReal64(s.c.Vi(), kChannel, QARNFGEN_ATTR_OUTPUT_IMPEDANCE, &value) == VI_SUCCESS;
      });
}

void MeasureSetters(Sessions& s) {
  PreparedClient bounded = MinimalPut(Waits::kBounded, s.host);
  PreparedClient unbounded = MinimalPut(Waits::kUnbounded, s.host);
  const qarn::compat::Bstr channel(u"CH1");
  MeasureFaces(
      "put", s, bounded, unbounded, [&] { return s.lib.fgen.Output->put_Impedance(kChannel, kImpedance) == 0; },
      [&] { return s.com.Output().put_Impedance(channel.Get(), kImpedance) == S_OK; },
      [&] { return QarnFgen_SetOutputImpedance(s.c.Vi(), kChannel, kImpedance) == VI_SUCCESS; },
      [&] {
        return QarnFgen_SetAttributeViReal64(s.c.Vi(), kChannel, QARNFGEN_ATTR_OUTPUT_IMPEDANCE, kImpedance) ==
               VI_SUCCESS;
      });
}

// ---- transfers ----

// A new SAFEARRAY of the samples, for the COM face's Create.
struct SampleArray {
  explicit SampleArray(const std::vector<double>& samples)
      : array(SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(samples.size()))) {
    if (array == nullptr) throw std::bad_alloc();
    std::memcpy(array->pvData, samples.data(), samples.size() * sizeof(double));
  }
  ~SampleArray() { SafeArrayDestroy(array); }
  SampleArray(const SampleArray&) = delete;
  SampleArray& operator=(const SampleArray&) = delete;
  SAFEARRAY* array;
};

std::int32_t ComCreate(ComSession& com, SAFEARRAY* array) {
  LONG handle = 0;
  return com.Waveform().Create(&array, &handle) == S_OK ? handle : 0;
}

std::int32_t CCreate(CSession& c, std::vector<double>& samples) {
  ViInt32 handle = 0;
  const auto count = static_cast<ViInt32>(samples.size());
  return QarnFgen_CreateWaveform(c.Vi(), count, samples.data(), &handle) == VI_SUCCESS ? handle : 0;
}

// The COM face's Retrieve into a new array, which the caller then releases.
bool ComRetrieve(ComSession& com, std::int32_t handle, std::vector<double>* copy) {
  SAFEARRAY* array = nullptr;
  const bool done =
      com.Waveform().Retrieve(handle, &array) == S_OK && array != nullptr && array->rgsabound[0].cElements == kSamples;
  if (done && copy != nullptr) {
    const auto* data = static_cast<const double*>(array->pvData);
    copy->assign(data, data + kSamples);
  }
  SafeArrayDestroy(array);
  return done;
}

bool CRetrieve(CSession& c, std::int32_t handle, std::vector<double>& into) {
  ViInt32 actual = 0;
  return QarnFgen_RetrieveWaveform(c.Vi(), handle, static_cast<ViInt32>(into.size()), into.data(), &actual) ==
             VI_SUCCESS &&
         actual == static_cast<ViInt32>(kSamples);
}

// Every face stores and reads back exactly what the card keeps.
void CheckTransfers(Sessions& s, TransferClient& client, const std::vector<double>& samples, SAFEARRAY* array) {
  const std::vector<double> expected = qarn::bench::AsStored(samples);
  std::vector<double> copy = samples;
  std::vector<double> back;
  auto& waveform = *s.lib.fgen.Arbitrary->Waveform;
  const std::int32_t fromClient = qarn::bench::MinimalCreate(client, samples);
  waveform.Retrieve(fromClient, back);
  if (back != expected) throw std::runtime_error("LibFgen reads back other samples");
  waveform.Clear(fromClient);
  const std::int32_t fromLib = waveform.Create(samples);
  qarn::bench::MinimalRetrieve(client, fromLib, back);
  if (back != expected) throw std::runtime_error("LibFgen stored other samples");
  waveform.Clear(fromLib);
  const std::int32_t fromCom = ComCreate(s.com, array);
  if (!ComRetrieve(s.com, fromCom, &back) || back != expected) throw std::runtime_error("the COM face disagrees");
  s.com.Waveform().Clear(fromCom);
  const std::int32_t fromC = CCreate(s.c, copy);
  back.assign(kSamples, 0.0);
  if (!CRetrieve(s.c, fromC, back) || back != expected) throw std::runtime_error("the C face disagrees");
  static_cast<void>(QarnFgen_ClearWaveform(s.c.Vi(), fromC));
}

constexpr double kSampleBytes = kSamples * sizeof(double);

// Sample-sized buffers allocated per call: the bytes allocated in whole
// samples' worth (an array's small descriptor does not make another).
double Buffers(const qarn::bench::Batch& batch) { return std::floor(batch.allocatedBytes / kSampleBytes); }

// Zero-filled memory counts when it is a real part of the samples' bytes
// (a descriptor allocated zeroed does not).
bool ZeroFillsSamples(const qarn::bench::Batch& batch) { return batch.zeroFilledBytes >= kSampleBytes / 100; }

void PrintTransfers(const char* operation, const std::vector<Contender>& contenders,
                    const std::vector<qarn::bench::Figures>& figures) {
  const qarn::bench::Figures& minimal = figures[0];
  for (std::size_t i = 2; i < contenders.size(); ++i) {
    const qarn::bench::Figures& f = figures[i];
    const qarn::bench::Batch& call = f.last;
    // LibFgen is held to the transfer benchmark's targets, the faces to theirs.
    const double wallTarget = i == 2 ? 1.10 : kTransferWallTarget;
    std::printf(
        "%-8s %-8s %zu samples: wall %s cpu %.3f  per call %.2f ms minimal %.2f ms  allocs/call %.1f "
        "(%.2f MB)  sample buffers/call %.0f (%s 1)  zero-filled %.2f MB/call (%s none of the samples')  "
        "(%d rounds)\n"
        "         against a minimal client whose waits are unbounded: wall %.3f cpu %.3f\n",
        operation, contenders[i].name.c_str(), kSamples, qarn::bench::Judged(f.wall, wallTarget).c_str(), f.cpu,
        f.secondsPerCall * 1e3, minimal.secondsPerCall * 1e3, call.allocations, call.allocatedBytes / 1e6,
        Buffers(call), qarn::bench::Verdict(Buffers(call), 1.0), call.zeroFilledBytes / 1e6,
        ZeroFillsSamples(call) ? "ABOVE" : "within", transferRounds, f.wallUnbounded, f.cpuUnbounded);
  }
  std::fflush(stdout);
}

void MeasureTransfers(Sessions& s) {
  TransferClient bounded(Waits::kBounded, s.host, kLibSlot);
  TransferClient unbounded(Waits::kUnbounded, s.host, kLibSlot);
  const std::vector<double> samples = qarn::bench::Ramp(kSamples);
  std::vector<double> cSamples = samples;
  const SampleArray array(samples);
  CheckTransfers(s, bounded, samples, array.array);

  auto& waveform = *s.lib.fgen.Arbitrary->Waveform;
  const auto libClear = [&waveform](std::int32_t handle) { waveform.Clear(handle); };
  const auto comClear = [&s](std::int32_t handle) { s.com.Waveform().Clear(handle); };
  const auto cClear = [&s](std::int32_t handle) { static_cast<void>(QarnFgen_ClearWaveform(s.c.Vi(), handle)); };
  const auto minimalCreate = [&samples](TransferClient& client) {
    return [&samples, &client] { return qarn::bench::MinimalCreate(client, samples); };
  };
  qarn::bench::Creates boundedCreate(bounded.Socket(), minimalCreate(bounded), libClear);
  qarn::bench::Creates unboundedCreate(unbounded.Socket(), minimalCreate(unbounded), libClear);
  qarn::bench::Creates libCreate(
      s.lib.Socket(), [&] { return waveform.Create(samples); }, libClear);
  qarn::bench::Creates comCreate(
      s.comSocket, [&] { return ComCreate(s.com, array.array); }, comClear);
  qarn::bench::Creates cCreate(
      s.cSocket, [&] { return CCreate(s.c, cSamples); }, cClear);
  std::vector<Contender> creates{{"bounded", boundedCreate},
                                 {"unbounded", unboundedCreate},
                                 {"LibFgen", libCreate},
                                 {"COM", comCreate},
                                 {"C", cCreate}};
  qarn::bench::CallsPerBatch(creates, 1, 0, 1, 1);
  PrintTransfers("Create", creates, qarn::bench::MeasureRounds(creates, transferRounds, 1));

  const std::int32_t libStored = waveform.Create(samples);
  const std::int32_t comStored = ComCreate(s.com, array.array);
  const std::int32_t cStored = CCreate(s.c, cSamples);
  std::vector<double> minimalBack;
  std::vector<double> libBack;
  std::vector<double> cBack(kSamples);
  const auto minimalRetrieve = [&](TransferClient& client) {
    return [&minimalBack, &client, libStored] {
      qarn::bench::MinimalRetrieve(client, libStored, minimalBack);
      return minimalBack.size() == kSamples;
    };
  };
  auto boundedRetrieve = On(bounded.Socket(), minimalRetrieve(bounded));
  auto unboundedRetrieve = On(unbounded.Socket(), minimalRetrieve(unbounded));
  auto libRetrieve =
      On(s.lib.Socket(), [&] { return waveform.Retrieve(libStored, libBack) >= 0 && libBack.size() == kSamples; });
  auto comRetrieve = On(s.comSocket, [&] { return ComRetrieve(s.com, comStored, nullptr); });
  auto cRetrieve = On(s.cSocket, [&] { return CRetrieve(s.c, cStored, cBack); });
  std::vector<Contender> retrieves{{"bounded", boundedRetrieve},
                                   {"unbounded", unboundedRetrieve},
                                   {"LibFgen", libRetrieve},
                                   {"COM", comRetrieve},
                                   {"C", cRetrieve}};
  qarn::bench::CallsPerBatch(retrieves, 1, 0, 1, 1);
  PrintTransfers("Retrieve", retrieves, qarn::bench::MeasureRounds(retrieves, transferRounds, 1));
  waveform.Clear(libStored);
  comClear(comStored);
  cClear(cStored);
}

// ---- the cached getter in simulation ----

void MeasureCached() {
  LibSession lib("", kSimulatedOptions);
  ComSession com(kSimulatedResource, kSimulatedOptions);
  CSession c(kSimulatedResource, kSimulatedOptions);
  bool enabled = false;
  VARIANT_BOOL comEnabled = VARIANT_FALSE;
  ViBoolean cEnabled = VI_FALSE;
  const qarn::compat::Bstr channel(u"CH1");
  auto libGet = On(-1, [&] { return lib.fgen.Output->get_Enabled(kChannel, &enabled) == 0; });
  auto comGet = On(-1, [&] { return com.Output().get_Enabled(channel.Get(), &comEnabled) == S_OK; });
  auto cGet = On(-1, [&] { return QarnFgen_GetOutputEnabled(c.Vi(), kChannel, &cEnabled) == VI_SUCCESS; });
  auto attributeGet = On(-1, [&] {
    return QarnFgen_GetAttributeViBoolean(c.Vi(), kChannel, QARNFGEN_ATTR_OUTPUT_ENABLED, &cEnabled) == VI_SUCCESS;
  });
  // LibFgen's is the reference (twice, as the rounds compare with the first two).
  std::vector<Contender> contenders{
      {"LibFgen", libGet}, {"LibFgen", libGet}, {"COM", comGet}, {"C", cGet}, {"C attribute", attributeGet}};
  const int calls = qarn::bench::CallsPerBatch(contenders, 1000, 1e-3, 100, 100000);
  const auto figures = qarn::bench::MeasureRounds(contenders, rounds / 3, calls);
  std::printf("cached getter in simulation: LibFgen %.0f ns/call (%.2f allocs/call)", figures[0].secondsPerCall * 1e9,
              figures[0].last.allocations);
  for (std::size_t i = 2; i < contenders.size(); ++i) {
    std::printf(", %s %.0f ns (%.1fx LibFgen's, %.2f allocs/call)", contenders[i].name.c_str(),
                figures[i].secondsPerCall * 1e9, figures[i].wall, figures[i].last.allocations);
  }
  std::printf("\n");
  std::fflush(stdout);
}

// ---- sessions at once ----

// kAtOnce sessions of one kind, on the cards from `first` on.
template <class Session>
std::vector<std::unique_ptr<Session>> OpenAtOnce(const std::string& host, std::uint8_t first) {
  std::vector<std::unique_ptr<Session>> sessions;
  for (int i = 0; i < kAtOnce; ++i) {
    sessions.push_back(std::make_unique<Session>(Resource(host), LiveOptions(first + i)));
  }
  return sessions;
}

// The live getter through one session, for one thread of the batches.
std::function<bool()> Getter(const CSession& c) {
  return [vi = c.Vi()] {
    double value = 0;
    return QarnFgen_GetOutputImpedance(vi, kChannel, &value) == VI_SUCCESS;
  };
}

std::function<bool()> Getter(const ComSession& com) {
  return [&com, channel = qarn::compat::Bstr(u"CH1")] {
    double value = 0;
    return com.Output().get_Impedance(channel.Get(), &value) == S_OK;
  };
}

std::function<bool()> Getter(PreparedClient& minimal) {
  return [&minimal] { return minimal.Call(); };
}

template <class Session>
std::vector<std::function<bool()>> Getters(const std::vector<std::unique_ptr<Session>>& sessions) {
  std::vector<std::function<bool()>> getters;
  for (const auto& session : sessions) getters.push_back(Getter(*session));
  return getters;
}

// A COM client starts COM on each thread that calls; the C face starts it
// itself (and a start already made would cost it a start and stop per call).
void StartCom() { static_cast<void>(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }

std::unique_ptr<PreparedClient> NewMinimalGet(const std::string& host) {
  return std::unique_ptr<PreparedClient>(new PreparedClient(MinimalGet(Waits::kBounded, host)));
}

// The futex calls of a run of the getter with kAtOnce sessions at once,
// this program run again under strace (RunCounted), per kFutexPer calls;
// nothing when they could not be counted.
std::optional<long> FutexCalls(const char* face, const std::string& host) {
  const auto counted = qarn::bench::FutexCallsOfRun(
      {std::string("--futex-run=") + face, "--address=" + host, "--futex-calls=" + std::to_string(futexCalls)});
  if (!counted) return std::nullopt;
  return std::lround(static_cast<double>(*counted) * kFutexPer / static_cast<double>(futexCalls));
}

std::string Shown(std::optional<long> count) { return count ? std::to_string(*count) : "not counted"; }

// The getter through kAtOnce sessions, each called by a thread of its own,
// one session at a time and all at once, beside kAtOnce minimal clients
// likewise: per round every one makes the same number of calls, and the
// throughput ratio is the minimal clients' time over the driver's. The same
// threads, sessions and connections serve both ways, so that only the
// calling at once differs.
void MeasureSessionsAtOnce(const std::string& host) {
  const auto cSessions = OpenAtOnce<CSession>(host, kCSlotsAtOnce);
  const auto comSessions = OpenAtOnce<ComSession>(host, kComSlotsAtOnce);
  std::vector<std::unique_ptr<PreparedClient>> minimals;
  for (int i = 0; i < kAtOnce; ++i) minimals.push_back(NewMinimalGet(host));
  qarn::bench::ParallelBatches viaMinimal(Getters(minimals));
  qarn::bench::ParallelBatches viaC(Getters(cSessions));
  qarn::bench::ParallelBatches viaCom(Getters(comSessions), StartCom);

  // One at a time, then at once: each batch at once sits between two one
  // at a time, as the order turns round from round to round and runs
  // backwards every other.
  struct Run {
    qarn::bench::ParallelBatches& batches;
    bool atOnce;
  };
  const std::vector<Run> all{{viaMinimal, false}, {viaMinimal, true}, {viaC, false},
                             {viaC, true},        {viaCom, false},    {viaCom, true}};

  // Batches of about 8 ms of the minimal clients one at a time.
  for (const Run& run : all) run.batches.Run(40 * kAtOnce, run.atOnce);
  const double perCall = viaMinimal.Run(200, false).wall / 200;
  const int calls = std::clamp(static_cast<int>(8e-3 / perCall / kAtOnce) + 1, 10, 1000) * kAtOnce;
  const std::size_t n = all.size();
  std::vector<qarn::bench::Batch> batches(n);
  std::vector<double> cOneKept, comOneKept, cManyKept, comManyKept, oneTime, manyTime, cOneCpu, cManyCpu;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = ((round % 2 == 0 ? k : n - 1 - k) + static_cast<std::size_t>(round / 2)) % n;
      batches[i] = all[i].batches.Run(calls, all[i].atOnce);
    }
    cOneKept.push_back(batches[0].wall / batches[2].wall);
    comOneKept.push_back(batches[0].wall / batches[4].wall);
    cManyKept.push_back(batches[1].wall / batches[3].wall);
    comManyKept.push_back(batches[1].wall / batches[5].wall);
    cOneCpu.push_back(batches[2].cpu / batches[0].cpu);
    cManyCpu.push_back(batches[3].cpu / batches[1].cpu);
    oneTime.push_back(batches[0].wall / calls);
    manyTime.push_back(batches[1].wall / calls);
  }
  using qarn::bench::MedianWithInterval;
  const auto cOne = MedianWithInterval(cOneKept);
  const auto cMany = MedianWithInterval(cManyKept);
  const auto comOne = MedianWithInterval(comOneKept);
  const auto comMany = MedianWithInterval(comManyKept);
  using qarn::bench::AsPrinted;
  using qarn::bench::Median;
  // Judged on the loss that the two medians show as printed.
  const double one = AsPrinted(cOne.median, 3);
  const double many = AsPrinted(cMany.median, 3);
  const double loss = AsPrinted(one - many, 3);
  std::printf(
      "ratio throughput driver/minimal get C, %d sessions at once %.3f [%.3f-%.3f] (%s: at most %.2f below one "
      "session at a time, %.3f [%.3f-%.3f])  cpu driver/minimal %.3f, one at a time %.3f  (%d rounds of %d calls; "
      "95%% intervals)\n"
      "ratio throughput driver/minimal get COM, %d sessions at once %.3f [%.3f-%.3f], one at a time %.3f "
      "[%.3f-%.3f]  per call minimal one at a time %.0f ns, at once %.0f ns\n",
      kAtOnce, many, cMany.low, cMany.high, qarn::bench::Verdict(loss, kAtOnceLoss), kAtOnceLoss, one, cOne.low,
      cOne.high, Median(cManyCpu), Median(cOneCpu), rounds, calls, kAtOnce, comMany.median, comMany.low, comMany.high,
      comOne.median, comOne.low, comOne.high, Median(oneTime) * 1e9, Median(manyTime) * 1e9);
  std::fflush(stdout);

  const std::optional<long> cFutex = FutexCalls("C", host);
  const std::optional<long> comFutex = FutexCalls("COM", host);
  std::printf(
      "futex calls per %ld calls of get with %d sessions at once: C %s (%s at most %ld) against COM %s  "
      "(strace -f -c of runs of %ld such calls alone, their start and end included)\n",
      kFutexPer, kAtOnce, Shown(cFutex).c_str(),
      cFutex ? qarn::bench::Verdict(*cFutex, kFutexTarget) : "is strace there?", kFutexTarget, Shown(comFutex).c_str(),
      futexCalls);
  std::fflush(stdout);
}

// A run of the getter with kAtOnce sessions of one face at once, and nothing
// else, whose futex calls FutexCalls counts from outside.
void RunCounted(std::string_view face, const std::string& host) {
  const RegisteredModule module;
  if (face == "C") {
    const auto sessions = OpenAtOnce<CSession>(host, kCSlotsCounted);
    qarn::bench::ParallelBatches(Getters(sessions)).Run(static_cast<int>(futexCalls));
  } else {
    const auto sessions = OpenAtOnce<ComSession>(host, kComSlotsCounted);
    qarn::bench::ParallelBatches(Getters(sessions), StartCom).Run(static_cast<int>(futexCalls));
  }
}

// On one processor.
void Run(const std::string& address) {
  // Forked before any thread of this process starts.
  const qarn::bench::EmulatorProcess emulator(
      {.host = address, .cards = {{kLibSlot, "mq5400_7108"}, {kComSlot, "mq5400_7108"}, {kCSlot, "mq5400_7108"}}});
  const std::string& host = emulator.Host();
  const RegisteredModule module;
  LibSession lib(host, LiveOptions(kLibSlot));
  ComSession* com = nullptr;
  const int comSocket = SocketOpenedBy(host, [&] { com = new ComSession(Resource(host), LiveOptions(kComSlot)); });
  const std::unique_ptr<ComSession> comOwner(com);
  CSession* c = nullptr;
  const int cSocket = SocketOpenedBy(host, [&] { c = new CSession(Resource(host), LiveOptions(kCSlot)); });
  const std::unique_ptr<CSession> cOwner(c);
  Sessions sessions{host, lib, *com, comSocket, *c, cSocket};
  if (Runs("getter")) MeasureGetters(sessions);
  if (Runs("setter")) MeasureSetters(sessions);
  if (Runs("transfer")) MeasureTransfers(sessions);
  if (Runs("cached")) MeasureCached();
}

// On kAtOnce processors, so that sessions at once do run at once; with an
// emulator of its own (the one of Run is gone, and with it every thread
// that this process started).
void RunSessionsAtOnce(const std::string& address) {
  std::vector<qarn::emu::CardSlot> cards;
  for (int slot = kLibSlot; slot <= kLastSlot; ++slot) cards.push_back({slot, "mq5400_7108"});
  const qarn::bench::EmulatorProcess emulator({.host = address, .cards = cards, .lastSlot = kLastSlot});
  const RegisteredModule module;
  MeasureSessionsAtOnce(emulator.Host());
}

}  // namespace

int main(int argc, char** argv) {
  // --address=A puts the emulator on A (empty: a free address); --rounds=N
  // sets the rounds of the getter and setter, --transfer-rounds=N those of
  // the transfers; --part=... runs only the parts named. Other flags are
  // ignored. --futex-run=C|COM is the run that FutexCalls counts.
  std::string address;
  std::string futexRun;
  for (int i = 1; i < argc; ++i) {
    using qarn::bench::FlagValue;
    if (const auto value = FlagValue(argv[i], "address")) address = *value;
    if (const auto value = FlagValue(argv[i], "rounds")) rounds = std::max(3, std::atoi(value->data()));
    if (const auto value = FlagValue(argv[i], "transfer-rounds"))
      transferRounds = std::max(1, std::atoi(value->data()));
    if (const auto value = FlagValue(argv[i], "part")) parts = *value;
    if (const auto value = FlagValue(argv[i], "futex-calls")) futexCalls = std::max(kAtOnce, std::atoi(value->data()));
    if (const auto value = FlagValue(argv[i], "futex-run")) futexRun = *value;
  }
  if (!futexRun.empty()) {
    try {
      RunCounted(futexRun, address);
      return 0;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "qarn_faces_bench --futex-run: %s\n", failure.what());
      return 1;
    }
  }
  return qarn::bench::RunPinned("qarn_faces_bench", [&] {
    if (Runs("getter") || Runs("setter") || Runs("transfer") || Runs("cached")) Run(address);
    if (Runs("sessions")) {
      qarn::bench::PinToProcessors(kAtOnce);
      RunSessionsAtOnce(address);
    }
  });
}
