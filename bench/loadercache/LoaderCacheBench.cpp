// The loader's cache as a process meets it when it searches for a module
// named without a folder (LookUpLoaderCache), for a cache near the 16 MiB
// bound written here in ldconfig's layout (420,000 entries) and for this
// machine's own /etc/ld.so.cache:
//
// - the first search, which reads the whole file, checks it and keeps it:
//   each round a fresh process of this program (the memory the read fills
//   is then as fresh as at a process's first search) times it for a name
//   found nowhere and, beside it, the fastest plain code for the same
//   bytes: open, fstat, one read into fresh memory that nothing filled,
//   close. The order turns every round; the medians of the rounds' ratios
//   are printed, wall and calling-thread CPU, each held to 1.35.
// - a later search of the same name, which finds the file unchanged (one
//   stat) and searches what it kept: rounds of batches in this process
//   (PairedRounds.h), held to 2 us, beside a plain stat of the file.
//
//   qarn_loader_cache_bench [--rounds=N] [--cache=FILE]

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compat/activation/LoaderCache.h"
#include "compat/activation/LoaderPlaces.h"
#include "compat/platform/LoaderCacheWriter.h"
#include "compat/platform/TempRegistry.h"
#include "support/BenchMain.h"
#include "support/PairedRounds.h"
#include "support/ProgramRun.h"
#include "util/fd/ReadWriteAll.h"
#include "util/fd/UniqueFd.h"

namespace {

using qarn::bench::AsPrinted;
using qarn::bench::Median;
using qarn::compat::LookUpLoaderCache;

// As many entries as an ldconfig-made cache of 15.6 MiB holds. ldconfig
// shares a name's bytes with the end of its path, which the writer does
// not, so the names are as short as make them fit the bound.
constexpr std::size_t kEntries = 420'000;
constexpr const char* kAbsent = "libqarn-found-nowhere.so.1";
// The most a first search may cost over the plain read (its checks of
// every entry add about a fifth near the bound), and a later one.
constexpr qarn::bench::Targets kFirstTargets{1.35, 1.35};
constexpr double kLaterTargetMicroseconds = 2.00;

int rounds = 15;
int laterRounds = 40;

// ---- in a process of its own: one first search ----

double Cpu() { return qarn::bench::ThreadCpuSeconds(); }
double Wall() { return qarn::bench::WallSeconds(); }

struct Timed {
  double wall = 0;
  double cpu = 0;
};

template <class Work>
Timed Time(Work&& work) {
  const double cpu = Cpu();
  const double wall = Wall();
  work();
  return {Wall() - wall, Cpu() - cpu};
}

// The fastest plain code for the file's bytes: open, fstat, one read into
// fresh memory that nothing filled, close. Null when it fails.
std::unique_ptr<char[]> PlainRead(const std::string& file) {
  const qarn::util::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd.IsOpen() || ::fstat(fd.Fd(), &info) != 0) return nullptr;
  const auto size = static_cast<std::size_t>(info.st_size);
  auto bytes = std::make_unique_for_overwrite<char[]>(size);
  if (qarn::util::ReadAt(fd.Fd(), bytes.get(), size, 0) != static_cast<ssize_t>(size)) return nullptr;
  return bytes;
}

// The first search of file in this process, for a name found nowhere, and
// the plain read beside it, in the order asked; prints both times. Each has
// read warmUp (a small cache) before, so that neither pays for the first
// run of its code, nor for what a process's first reads set up (the heap,
// the clocks). The plain read's bytes are kept to the end, so that each
// read fills fresh memory.
int FirstSearch(const std::string& file, const std::string& warmUp, bool plainFirst) {
  const std::vector<std::string> levels = qarn::compat::SystemLoaderPlaces().hwcapsLevels;
  Time([&] {  // timed too, for the clocks' first reads
    static_cast<void>(LookUpLoaderCache(warmUp, kAbsent, levels));
    static_cast<void>(PlainRead(warmUp));
  });
  std::optional<std::string> found;
  std::unique_ptr<char[]> plainBytes;
  Timed search;
  Timed plain;
  const auto runSearch = [&] { search = Time([&] { found = LookUpLoaderCache(file, kAbsent, levels); }); };
  const auto runPlain = [&] { plain = Time([&] { plainBytes = PlainRead(file); }); };
  if (plainFirst) runPlain();
  runSearch();
  if (!plainFirst) runPlain();
  if (found || !plainBytes || qarn::compat::UseOfLoaderCache(file) != qarn::compat::LoaderCacheUse::kUsed) return 1;
  std::printf("%.9f %.9f %.9f %.9f\n", search.wall, search.cpu, plain.wall, plain.cpu);
  return 0;
}

// ---- in this process ----

// The caches written here, in a folder of its own and in ldconfig's
// layout: one near the bound, and one of a single entry that each round
// reads first.
class WrittenCaches {
 public:
  WrittenCaches() {
    std::vector<qarn::test::CacheEntry> entries;
    entries.reserve(kEntries);
    for (std::size_t i = 0; i < kEntries; ++i) entries.emplace_back(Name(i), Path(i));
    Write(Large(), qarn::test::InLdconfigOrder(std::move(entries), {}));
    Write(Small(), {{Name(0), Path(0)}});
  }

  std::string Large() const { return (folder_.Dir() / "large.cache").string(); }
  std::string Small() const { return (folder_.Dir() / "small.cache").string(); }

  // Entry i's name: "q" and five letters.
  static std::string Name(std::size_t i) {
    std::string name(6, 'q');
    for (std::size_t at = name.size() - 1; at > 0; --at, i /= 26) name[at] = static_cast<char>('a' + i % 26);
    return name;
  }
  static std::string Path(std::size_t i) { return std::string(1, '/').append(Name(i)); }

 private:
  static void Write(const std::string& file, std::vector<qarn::test::CacheEntry> entries) {
    qarn::test::TempRegistry::WriteFile(file,
                                        qarn::test::WriteCache(qarn::test::CacheLayout(std::move(entries))).bytes);
  }

  qarn::test::TempRegistry folder_;  // a folder of its own; the registry never looks there
};

// The large cache is searched as written: its first, middle and last
// entries are found, the name found nowhere is not.
void CheckLargeCache(const std::string& file) {
  const std::vector<std::string> levels;
  for (const std::size_t i : {std::size_t{0}, kEntries / 2, kEntries - 1}) {
    if (LookUpLoaderCache(file, WrittenCaches::Name(i), levels) != WrittenCaches::Path(i)) {
      throw std::runtime_error("the large cache does not give entry " + std::to_string(i));
    }
  }
  if (LookUpLoaderCache(file, kAbsent, levels)) {
    throw std::runtime_error("the large cache finds " + std::string(kAbsent));
  }
}

struct FirstFigures {
  double wall = 0;  // first search over the plain read
  double cpu = 0;
  Timed search;
  Timed plain;
};

// Rounds of a fresh process each, the order turning every round.
FirstFigures MeasureFirst(const std::string& file, const std::string& warmUp) {
  const std::string program = qarn::bench::ThisProgram();
  std::vector<double> wall, cpu, searchWall, searchCpu, plainWall, plainCpu;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> command{program, "--first-search=" + file, "--warm-up=" + warmUp};
    if (round % 2 == 1) command.emplace_back("--plain-first");
    std::string output;
    Timed search;
    Timed plain;
    if (qarn::bench::RunCommand(command, &output) != 0 ||
        std::sscanf(output.c_str(), "%lf %lf %lf %lf", &search.wall, &search.cpu, &plain.wall, &plain.cpu) != 4) {
      throw std::runtime_error("the first search of " + file + " failed in a process of its own");
    }
    wall.push_back(search.wall / plain.wall);
    cpu.push_back(search.cpu / plain.cpu);
    searchWall.push_back(search.wall);
    searchCpu.push_back(search.cpu);
    plainWall.push_back(plain.wall);
    plainCpu.push_back(plain.cpu);
  }
  return {Median(wall), Median(cpu), {Median(searchWall), Median(searchCpu)}, {Median(plainWall), Median(plainCpu)}};
}

// A later search for the name found nowhere, the file unchanged.
class LaterSearch {
 public:
  explicit LaterSearch(std::string file) : file_(std::move(file)) {}
  bool Call() const { return !LookUpLoaderCache(file_, kAbsent, levels_); }
  int Socket() const { return -1; }

 private:
  std::string file_;
  std::vector<std::string> levels_ = qarn::compat::SystemLoaderPlaces().hwcapsLevels;
};

// The one system call of a later search, made by plain code.
class PlainStat {
 public:
  explicit PlainStat(std::string file) : file_(std::move(file)) {}
  bool Call() const {
    struct stat info {};
    return ::stat(file_.c_str(), &info) == 0;
  }
  int Socket() const { return -1; }

 private:
  std::string file_;
};

struct LaterFigures {
  double search = 0;  // seconds per search
  double stat = 0;
  int calls = 0;
};

LaterFigures MeasureLater(const std::string& file) {
  LaterSearch later(file);
  PlainStat stat(file);
  // The plain stat is what the ratios compare with (twice, as they compare with the first two).
  std::vector<qarn::bench::Contender> contenders{{"stat", stat}, {"stat", stat}, {"later search", later}};
  const int calls = qarn::bench::CallsPerBatch(contenders, 200, 2e-3, 100, 100000);
  const auto figures = qarn::bench::MeasureRounds(contenders, laterRounds, calls);
  return {figures[2].secondsPerCall, figures[0].secondsPerCall, calls};
}

// A size or a time with a unit that keeps it short: "15.6 MiB", "40.5 KiB";
// "12.08 ms", "35.2 us".
std::string Size(std::uintmax_t bytes) {
  char text[32];
  const bool large = bytes >= (1u << 20);
  std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / (large ? 1u << 20 : 1u << 10),
                large ? "MiB" : "KiB");
  return text;
}
std::string Duration(double seconds) {
  char text[32];
  const bool inMilliseconds = seconds >= 1e-3;
  std::snprintf(text, sizeof text, inMilliseconds ? "%.2f ms" : "%.1f us", seconds * (inMilliseconds ? 1e3 : 1e6));
  return text;
}

void Print(const std::string& what, const FirstFigures& first, const LaterFigures& later) {
  const double laterMicroseconds = AsPrinted(later.search * 1e6, 2);
  std::printf(
      "ratio first search/plain read, loader cache %s: wall %s cpu %s  first search %s (cpu %s), plain read %s "
      "(cpu %s)  (%d rounds, a fresh process each)\n"
      "      later search %.2f us (%s %.2f us) against a plain stat of the file %.2f us  (%d rounds of %d "
      "searches)\n",
      what.c_str(), qarn::bench::Judged(first.wall, kFirstTargets.wall).c_str(),
      qarn::bench::Judged(first.cpu, kFirstTargets.cpu).c_str(), Duration(first.search.wall).c_str(),
      Duration(first.search.cpu).c_str(), Duration(first.plain.wall).c_str(), Duration(first.plain.cpu).c_str(), rounds,
      laterMicroseconds, qarn::bench::Verdict(laterMicroseconds, kLaterTargetMicroseconds), kLaterTargetMicroseconds,
      later.stat * 1e6, laterRounds, later.calls);
  std::fflush(stdout);
}

void Measure(const std::string& file, const std::string& what, const WrittenCaches& caches) {
  const FirstFigures first = MeasureFirst(file, caches.Small());
  Print(what, first, MeasureLater(file));
}

void Run(const std::string& systemCache) {
  const WrittenCaches caches;
  CheckLargeCache(caches.Large());
  const auto bytes = std::filesystem::file_size(caches.Large());
  Measure(caches.Large(), "of " + Size(bytes) + " (" + std::to_string(kEntries) + " entries, written here)", caches);
  if (const auto use = qarn::compat::UseOfLoaderCache(systemCache); use != qarn::compat::LoaderCacheUse::kUsed) {
    std::printf("loader cache %s: not measured, it %s\n", systemCache.c_str(),
                qarn::compat::WhyLoaderCacheUnused(use).c_str());
    return;
  }
  Measure(systemCache, systemCache + " of " + Size(std::filesystem::file_size(systemCache)), caches);
}

}  // namespace

int main(int argc, char** argv) {
  // --rounds=N sets the rounds of the first search (a process each),
  // --cache=FILE the system's cache file; other flags are ignored.
  // --first-search=FILE --warm-up=FILE [--plain-first] is the process of
  // one round.
  std::string systemCache = qarn::compat::kLoaderCacheFile;
  std::optional<std::string> firstSearch;
  std::string warmUp;
  bool plainFirst = false;
  for (int i = 1; i < argc; ++i) {
    using qarn::bench::FlagValue;
    if (const auto value = FlagValue(argv[i], "rounds")) rounds = std::max(3, std::atoi(value->data()));
    if (const auto value = FlagValue(argv[i], "cache")) systemCache = *value;
    if (const auto value = FlagValue(argv[i], "first-search")) firstSearch = *value;
    if (const auto value = FlagValue(argv[i], "warm-up")) warmUp = *value;
    if (std::string_view(argv[i]) == "--plain-first") plainFirst = true;
  }
  if (firstSearch) return FirstSearch(*firstSearch, warmUp, plainFirst);
  return qarn::bench::RunPinned("qarn_loader_cache_bench", [&] { Run(systemCache); });
}
