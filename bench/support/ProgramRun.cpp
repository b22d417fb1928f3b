/*
 * Runs a command as a child with posix_spawnp. With `output`, the child's standard output goes to
 * a pipe that the parent drains to end of file before reaping the child with waitpid. ThisProgram
 * reads the running program's own path from /proc/self/exe.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "util/fd/UniqueFd.h"

extern char** environ;

namespace qarn::bench {
namespace {

// What is written to the pipe until its last writer closes it.
void ReadToEnd(int fd, std::string& output) {
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // A zero read is end of file, which comes only once every write end is closed; any error other
    // than EINTR also ends the read.
    if (got <= 0) return;
    output.append(chunk, static_cast<std::size_t>(got));
  }
}

int Spawn(const std::vector<std::string>& command, int outputFd, pid_t& child) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  // The child closes every descriptor from 3 upward, so only the standard three survive.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

}  // namespace

int RunCommand(const std::vector<std::string>& command, std::string* output) {
  int ends[2] = {-1, -1};
  // A pipe is made only when output is wanted; otherwise both ends stay -1 and Spawn leaves the
  // child's stdout alone.
  if (output != nullptr && ::pipe2(ends, O_CLOEXEC) != 0) return -1;
  const util::UniqueFd readEnd(ends[0]);
  util::UniqueFd writeEnd(ends[1]);
  pid_t child = -1;
  const int spawned = Spawn(command, writeEnd.Fd(), child);
  // The parent's write end must close right after spawning, or ReadToEnd would never see end of
  // file while this process still holds a writer.
  writeEnd.Close();
  if (spawned != 0) return -1;
  // The pipe is drained before waitpid, so a child that fills the pipe is not left waiting for a
  // reader while the parent waits for it.
  if (output != nullptr) ReadToEnd(readEnd.Fd(), *output);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child killed by a signal gives -1, like one that could not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ThisProgram() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  // On failure, an empty string rather than an exception.
  return failed ? std::string() : program.string();
}

}  // namespace qarn::bench
