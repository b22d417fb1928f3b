#pragma once
// The minimal client of a waveform transfer: one request and its reply at a
// time on its own connection to a card, building each request in one buffer
// and reading replies through one receive buffer. MinimalCreate and
// MinimalRetrieve send the frames the driver sends for a waveform (stop the
// generating card, allocate, 8000-sample chunks, commit, restart; or ask the
// length and read the chunks), converting the samples eight at a time as the
// driver does, straight into the request and out of the receive buffer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/MinimalFrames.h"
#include "support/MinimalSocket.h"

namespace qarn::bench {

class TransferClient {
 public:
  TransferClient(Waits waits, const std::string& host, std::uint8_t slot);
  ~TransferClient();
  TransferClient(const TransferClient&) = delete;
  TransferClient& operator=(const TransferClient&) = delete;
  int Socket() const { return fd_; }

  // Starts a request; the caller appends the data payload to the returned
  // buffer and calls Exchange.
  Bytes& Begin(std::uint32_t functionId);
  // Sends the request and returns the reply's data payload (status first).
  std::span<const std::uint8_t> Exchange();
  std::span<const std::uint8_t> Call(std::uint32_t functionId, std::optional<std::int32_t> argument = {});

 private:
  void AppendFrameHeader(std::size_t length);
  void Need(std::size_t count);
  std::span<const std::uint8_t> ReadFrame();

  int fd_ = -1;
  std::uint8_t slot_;
  std::uint64_t framesSent_ = 0;
  std::uint32_t functionId_ = 0;
  Bytes out_;
  Bytes in_ = Bytes(64 * 1024);
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// The new waveform's handle.
std::int32_t MinimalCreate(TransferClient& client, std::span<const double> samples);
// The waveform's samples into `samples`, whose storage is kept from call to call.
void MinimalRetrieve(TransferClient& client, std::int32_t handle, std::vector<double>& samples);

}  // namespace qarn::bench
