#pragma once
// Processes forked from a test, for what must run in another process (a
// lock holder, a writer), and a gate that lets them start together.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>

namespace qarn::test {

// A process forked from this one to run `work`, which tells through a pipe
// when it has started; killed, if it still runs, when the object goes.
class ChildProcess {
 public:
  using Work = std::function<int(const std::function<void()>& started)>;

  explicit ChildProcess(const Work& work) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      const auto started = [&ends] { (void)!::write(ends[1], "s", 1); };
      ::_exit(work(started));
    }
    ::close(ends[1]);
    startedEnd_ = ends[0];
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    Kill();
    (void)Wait();
    if (startedEnd_ >= 0) {
      ::close(startedEnd_);
    }
  }

  // False when the child ended without starting.
  bool WaitStarted() const {
    char byte = 0;
    return startedEnd_ >= 0 && ::read(startedEnd_, &byte, 1) == 1;
  }

  void Kill() const {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
    }
  }

  // The exit code, or -1 when it did not exit by itself.
  int Wait() {
    int status = 0;
    const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int startedEnd_ = -1;
};

// Lets processes forked before it is opened start together: each waits
// for a byte of its own.
class StartGate {
 public:
  StartGate() {
    if (::pipe(ends_) != 0) {
      ends_[0] = ends_[1] = -1;
    }
  }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  ~StartGate() {
    for (const int end : ends_) {
      if (end >= 0) {
        ::close(end);
      }
    }
  }

  bool Wait() const {
    char byte = 0;
    return ::read(ends_[0], &byte, 1) == 1;
  }
  void Open(std::size_t waiters) const {
    const std::string bytes(waiters, 'g');
    (void)!::write(ends_[1], bytes.data(), bytes.size());
  }

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace qarn::test
