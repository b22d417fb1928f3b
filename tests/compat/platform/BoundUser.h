#pragma once
// Running a program as a user whom permission bits bind, for what a folder's
// or a file's mode refuses: this user, or nobody where this one is root,
// whom no mode refuses anything.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "compat/platform/RunProgram.h"

namespace qarn::test {

inline constexpr uid_t kNobody = 65534;

inline bool RunsAsRoot() { return ::geteuid() == 0; }
inline uid_t BoundUser() { return RunsAsRoot() ? kNobody : ::geteuid(); }
inline gid_t BoundGroup() { return RunsAsRoot() ? static_cast<gid_t>(kNobody) : ::getegid(); }

// A path the program needs and what it needs of it (R_OK, X_OK: access()).
struct NeededPath {
  std::string path;
  int access;
};

// What RunProgramBound's program exits with when the bound user cannot run
// it here: it cannot become that user, cannot reach a path it needs, or the
// program does not start. The first line of its stderr says which.
inline constexpr int kCannotRunBound = 126;

// Runs a program like RunProgramCapturing, as BoundUser() in BoundGroup()
// alone, after checking that the user has each of `needed`.
inline ProgramOutput RunProgramBound(std::vector<std::string> arguments, const std::vector<NeededPath>& needed) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const bool root = RunsAsRoot();
  const uid_t user = BoundUser();
  const gid_t group = BoundGroup();
  return CaptureProgram([&](int out, int err) {
    // Only calls that are safe between fork and exec in a process with threads.
    const auto refuse = [err](const char* what, const char* path) {
      (void)!::write(err, what, std::strlen(what));
      (void)!::write(err, path, std::strlen(path));
      (void)!::write(err, "\n", 1);
      ::_exit(kCannotRunBound);
    };
    const pid_t child = ::fork();
    if (child == 0) {
      if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                   ::setresuid(user, user, user) != 0)) {
        refuse("cannot become user nobody", "");
      }
      for (const NeededPath& path : needed) {
        if (::access(path.path.c_str(), path.access) != 0) {
          refuse("cannot reach ", path.path.c_str());
        }
      }
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::execve(argv[0], argv.data(), environ);
      refuse("cannot start ", argv[0]);
    }
    return child < 0 ? -1 : WaitForProgram(child);
  });
}

}  // namespace qarn::test
