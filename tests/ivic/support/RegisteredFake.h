#pragma once
// A temporary registry with the fake driver module registered by qarn-regsvr,
// for the life of a test suite.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "compat/platform/TempRegistry.h"

extern char** environ;

namespace qarn::test {

// Runs a program with the test's environment; its exit code, or -1.
inline int RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

class RegisteredFake {
public:
  RegisteredFake() : registry_(std::make_unique<TempRegistry>()) {
    EXPECT_EQ(RunProgram({QARN_REGSVR, QARN_FAKE_DRIVER_MODULE}), 0);
  }

private:
  std::unique_ptr<TempRegistry> registry_;
};

}  // namespace qarn::test
