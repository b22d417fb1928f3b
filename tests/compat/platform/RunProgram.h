#pragma once
// Running a helper program (qarn-regsvr, xmllint) from a test.

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qarn::test {

// A guard, not a bound any run comes near: a program still running after
// this long is killed, so that a hang costs this much and a short log.
inline constexpr std::chrono::seconds kProgramLimit{120};

// The exit code of the child, or -1 when it did not exit by itself; one
// still running after kProgramLimit is killed.
inline int WaitForProgram(pid_t child) {
  const auto end = std::chrono::steady_clock::now() + kProgramLimit;
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (done == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
  }
  return done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program with the test's environment (and so its registry folder)
// and the given file actions; its exit code, or -1 when it could not run or
// did not exit.
inline int SpawnProgram(std::vector<std::string> arguments, const posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], actions, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  return WaitForProgram(child);
}

inline int RunProgram(std::vector<std::string> arguments) { return SpawnProgram(std::move(arguments), nullptr); }

struct ProgramOutput {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `run` with the descriptors that the program it starts is to take
// as stdout and stderr, and keeps what the program wrote to them; its exit
// code is what `run` returns.
inline ProgramOutput CaptureProgram(const std::function<int(int out, int err)>& run) {
  using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;
  const File out(std::tmpfile(), &std::fclose);
  const File err(std::tmpfile(), &std::fclose);
  ProgramOutput result;
  if (!out || !err) {
    return result;
  }
  result.exitCode = run(::fileno(out.get()), ::fileno(err.get()));
  const auto read = [](std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
      text.push_back(static_cast<char>(c));
    }
    return text;
  };
  result.out = read(out.get());
  result.err = read(err.get());
  return result;
}

// Runs a program like RunProgram and keeps what it wrote to stdout and stderr.
inline ProgramOutput RunProgramCapturing(std::vector<std::string> arguments) {
  return CaptureProgram([&arguments](int out, int err) {
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
      return -1;
    }
    ::posix_spawn_file_actions_adddup2(&actions, out, 1);
    ::posix_spawn_file_actions_adddup2(&actions, err, 2);
    const int exitCode = SpawnProgram(std::move(arguments), &actions);
    ::posix_spawn_file_actions_destroy(&actions);
    return exitCode;
  });
}

}  // namespace qarn::test
