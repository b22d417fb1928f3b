#pragma once
// Waveform transfers as contenders of the rounds (PairedRounds.h): one
// call is one whole Create or Retrieve of the benchmark's samples.

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "support/TransferClient.h"

namespace qarn::bench {

// `count` samples of a ramp over [-1, 1), every one of them a value the card keeps.
std::vector<double> Ramp(std::size_t count);

// Samples as the card keeps them: what a Retrieve gives back for them,
// worked out on their own (tests/support/CardSamples.h), not by the
// conversion the clients share with the driver.
std::vector<double> AsStored(std::span<const double> samples);

// A contender that makes a waveform per call with create() (the new handle)
// and clears them after its batch, outside its times, with clear(handle).
template <class Create>
class Creates {
 public:
  Creates(int socket, Create create, std::function<void(std::int32_t)> clear)
      : socket_(socket), create_(std::move(create)), clear_(std::move(clear)) {
    made_.reserve(64);
  }
  int Socket() const { return socket_; }
  bool Call() {
    made_.push_back(create_());
    return made_.back() != 0;
  }
  void Tidy() {
    for (const std::int32_t handle : made_) clear_(handle);
    made_.clear();
  }

 private:
  int socket_;
  Create create_;
  std::function<void(std::int32_t)> clear_;
  std::vector<std::int32_t> made_;
};

// A contender whose call is call() (true when it worked).
template <class Function>
class Calls {
 public:
  Calls(int socket, Function call) : socket_(socket), call_(std::move(call)) {}
  int Socket() const { return socket_; }
  bool Call() { return call_(); }

 private:
  int socket_;
  Function call_;
};

}  // namespace qarn::bench
