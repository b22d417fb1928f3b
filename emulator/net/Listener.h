#pragma once
// The listening socket of one mainframe on port 7117 of a loopback address.
#include <atomic>
#include <mutex>
#include <string>

#include "util/fd/UniqueFd.h"

namespace qarn::emu {

class Listener {
 public:
  // Listens on `host` (with SO_REUSEADDR, so that a restarted program can
  // take its address back at once). An empty host picks a free address of
  // 127/8 instead, without SO_REUSEADDR, so that
  // no other process can bind it while this listener lives. Throws std::system_error.
  Listener(const std::string& host, int receiveBufferBytes);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  const std::string& Host() const { return host_; }
  int Fd() const { return fd_.Fd(); }

  // While refusing, the socket stays bound but does not listen: connects get
  // "connection refused" and no other socket can take the address.
  void Refuse(bool refuse);
  bool Refusing() const { return refusing_; }

 private:
  void ListenOnFreeLoopback(int receiveBufferBytes);

  std::string host_;
  util::UniqueFd fd_;
  std::mutex mutex_;
  std::atomic<bool> refusing_{false};
};

}  // namespace qarn::emu
