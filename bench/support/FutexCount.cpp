#include "support/FutexCount.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace qarn::bench {
namespace {

// A temporary file's name, removed with the object.
class TempFile {
 public:
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qarn-futex-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
      ::close(fd);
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

// Runs the command and gives its exit status (-1 when it could not run or
// did not end normally). The child holds none of this process's files
// beyond the standard three.
int RunCommand(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    if (columns.size() >= 5 && columns.back() == "futex") return std::atol(columns[3].c_str());
  }
  return anyLine ? std::optional<long>(0) : std::nullopt;
}

}  // namespace

std::optional<long> FutexCallsOfRun(const std::vector<std::string>& arguments) {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  const TempFile summary;
  if (failed || summary.Path().empty()) return std::nullopt;
  std::vector<std::string> command{"strace", "-f",          "-c", "-q",           "--seccomp-bpf",
                                   "-e",     "trace=futex", "-o", summary.Path(), program.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  if (RunCommand(command) != 0) return std::nullopt;
  return FutexCallsIn(summary.Path());
}

}  // namespace qarn::bench
