/*
 * Counts the futex calls of a run of this same program. It reruns the program under strace, which
 * writes a summary to a temporary file, then reads the futex line of that summary. TempFile
 * creates the file with mkstemp and unlinks it on destruction, which happens after parsing. A
 * missing program, a missing file, a failed command or an empty summary gives no count; a summary
 * without a futex line gives zero.
 */
#include "support/FutexCount.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ProgramRun.h"

namespace qarn::bench {
namespace {

// A temporary file's name, removed with the object.
class TempFile {
 public:
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qarn-futex-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place inside pattern's buffer; only the descriptor is closed,
    // so the file stays for strace to write by name.
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
      ::close(fd);
      // On failure path_ stays empty, which FutexCallsOfRun tests.
      path_ = pattern;
    }
  }
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The calls column of the futex line of strace's summary: "% time seconds
// usecs/call calls [errors] syscall". No such line: none were made.
std::optional<long> FutexCallsIn(const std::string& path) {
  std::ifstream summary(path);
  std::string line;
  bool anyLine = false;
  while (std::getline(summary, line)) {
    anyLine = true;
    std::istringstream words(line);
    std::vector<std::string> columns;
    for (std::string word; words >> word;) columns.push_back(word);
    // Example: "12.00 0.000120 3 40 2 futex" has six words and ends in futex, so columns[3] gives
    // 40; the optional errors column follows calls, so index 3 holds either way.
    if (columns.size() >= 5 && columns.back() == "futex") return std::atol(columns[3].c_str());
  }
  // Lines were read but none for futex: zero calls; no lines at all: nothing.
  return anyLine ? std::optional<long>(0) : std::nullopt;
}

}  // namespace

std::optional<long> FutexCallsOfRun(const std::vector<std::string>& arguments) {
  const std::string program = ThisProgram();
  const TempFile summary;
  if (program.empty() || summary.Path().empty()) return std::nullopt;
  // With -f threads and forks are followed, -c summarises instead of logging each call, -q drops
  // attach messages, and -o sends the summary to the temporary file.
  std::vector<std::string> command{"strace", "-f",          "-c", "-q",           "--seccomp-bpf",
                                   "-e",     "trace=futex", "-o", summary.Path(), program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  if (RunCommand(command) != 0) return std::nullopt;
  return FutexCallsIn(summary.Path());
}

}  // namespace qarn::bench
