// A changing single-value registry write (RegSetValueExA, each write a new
// value) in a folder that holds only the registry's files, and the same write
// in a folder beside 1,000 unrelated files: a crowded folder may cost a write
// at most 1.20 times a quiet one. Beside them, the fastest plain code for the
// same bytes: open, write, fsync and rename of the hive's text, with no lock.
// The folders are on tmpfs (/dev/shm) where there is one, so that a disk's
// flush does not hide the registry's own work.
//
// Measured in rounds (PairedRounds.h): each writer runs one batch, the order
// reversing every round; the medians of the rounds' ratios are printed.
// The registry follows QARN_REGISTRY_DIR, so each batch meets its folder
// anew: the crowded one's first write looks through its 1,000 files once
// per batch, as a new process would; the batches are long enough for that to
// stay small.
//
//   qarn_registry_bench [--rounds=N]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "compat/platform/TempRegistry.h"
#include "compat/registry/Registry.h"
#include "support/BenchMain.h"
#include "support/PairedRounds.h"
#include "util/fd/ReadWriteAll.h"
#include "util/fd/UniqueFd.h"

namespace {

constexpr int kUnrelatedFiles = 1000;
constexpr double kTarget = 1.20;
int rounds = 40;

// tmpfs where the machine has it, else the temporary folder.
std::filesystem::path BaseFolder() {
  const std::filesystem::path shm = "/dev/shm";
  return ::access(shm.c_str(), W_OK | X_OK) == 0 ? shm : std::filesystem::temp_directory_path();
}

// Changing writes of one value through the registry in a folder of its own.
class RegistryWriter {
 public:
  RegistryWriter(const std::filesystem::path& base, int unrelatedFiles) : folder_(base) {
    for (int i = 0; i < unrelatedFiles; ++i) {
      qarn::test::TempRegistry::WriteFile(folder_.Dir() / ("unrelated-" + std::to_string(i) + ".dat"), "");
    }
    Select();
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Qarn", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS ||
        !Call()) {
      throw std::runtime_error("cannot write the registry in " + folder_.Dir().string());
    }
  }
  RegistryWriter(const RegistryWriter&) = delete;
  RegistryWriter& operator=(const RegistryWriter&) = delete;
  ~RegistryWriter() { RegCloseKey(key_); }

  bool Call() {
    Select();
    value_ ^= 1;
    return RegSetValueExA(key_, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value_), sizeof value_) ==
           ERROR_SUCCESS;
  }
  int Socket() const { return -1; }
  std::filesystem::path Hive() const { return folder_.Dir() / "user.hive"; }

 private:
  void Select() const {
    const char* now = std::getenv("QARN_REGISTRY_DIR");
    if (now == nullptr || folder_.Dir() != now) {
      ::setenv("QARN_REGISTRY_DIR", folder_.Dir().c_str(), 1);
    }
  }

  qarn::test::TempRegistry folder_;
  HKEY key_ = nullptr;
  DWORD value_ = 0;
};

// The same bytes replacing a file in the plainest way there is.
class PlainWriter {
 public:
  PlainWriter(const std::filesystem::path& base, std::string text)
      : folder_(base),
        file_(folder_.Dir() / "user.hive"),
        temp_(folder_.Dir() / ".user.hive.tmp"),
        text_(std::move(text)) {}

  bool Call() const {
    const qarn::util::UniqueFd fd(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.IsOpen() && qarn::util::WriteAll(fd.Fd(), text_) && ::fsync(fd.Fd()) == 0 &&
           ::rename(temp_.c_str(), file_.c_str()) == 0;
  }
  int Socket() const { return -1; }
  std::size_t Bytes() const { return text_.size(); }

 private:
  qarn::test::TempRegistry folder_;  // a folder of its own; the registry never looks there
  std::filesystem::path file_;
  std::filesystem::path temp_;
  std::string text_;
};

void Measure() {
  const std::filesystem::path base = BaseFolder();
  RegistryWriter quiet(base, 0);
  RegistryWriter crowded(base, kUnrelatedFiles);
  PlainWriter plain(base, qarn::test::TempRegistry::ReadFile(quiet.Hive()));
  // The quiet folder's write is what the target compares with (contender 0),
  // the plain code what the second ratios compare with (contender 1).
  std::vector<qarn::bench::Contender> contenders{
      {"quiet", quiet}, {"plain", plain}, {"crowded", crowded, {kTarget, kTarget}}};
  const int calls = qarn::bench::CallsPerBatch(contenders, 200, 20e-3, 100, 20000);
  const auto figures = qarn::bench::MeasureRounds(contenders, rounds, calls);
  const qarn::bench::Figures& crowd = figures[2];
  std::printf(
      "ratio crowded/quiet folder, changing registry write: wall %s cpu %s  per write "
      "quiet %.1f us crowded %.1f us  (%d rounds of %d writes, %s, %d unrelated files)\n"
      "      against plain open, write, fsync, rename of the same %zu bytes (%.1f us): quiet %.2f crowded %.2f\n",
      qarn::bench::Judged(crowd.wall, kTarget).c_str(), qarn::bench::Judged(crowd.cpu, kTarget).c_str(),
      figures[0].secondsPerCall * 1e6, crowd.secondsPerCall * 1e6, rounds, calls, base.c_str(), kUnrelatedFiles,
      plain.Bytes(), figures[1].secondsPerCall * 1e6, figures[0].wallUnbounded, crowd.wallUnbounded);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (const auto value = qarn::bench::FlagValue(argv[i], "rounds")) rounds = std::max(3, std::atoi(value->data()));
  }
  return qarn::bench::RunPinned("qarn_registry_bench", Measure);
}
