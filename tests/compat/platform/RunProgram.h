#pragma once
// Running a helper program (qarn-regsvr, xmllint) from a test.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace qarn::test {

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
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

inline int RunProgram(std::vector<std::string> arguments) { return SpawnProgram(std::move(arguments), nullptr); }

struct ProgramOutput {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program like RunProgram and keeps what it wrote to stdout and stderr.
inline ProgramOutput RunProgramCapturing(std::vector<std::string> arguments) {
  using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;
  const File out(std::tmpfile(), &std::fclose);
  const File err(std::tmpfile(), &std::fclose);
  ProgramOutput result;
  posix_spawn_file_actions_t actions;
  if (!out || !err || ::posix_spawn_file_actions_init(&actions) != 0) {
    return result;
  }
  ::posix_spawn_file_actions_adddup2(&actions, ::fileno(out.get()), 1);
  ::posix_spawn_file_actions_adddup2(&actions, ::fileno(err.get()), 2);
  result.exitCode = SpawnProgram(std::move(arguments), &actions);
  ::posix_spawn_file_actions_destroy(&actions);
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

}  // namespace qarn::test
