#pragma once
// The minimal client of a round trip: one prepared request after another on
// its own connection, each followed by its reply of a known size, which
// `check` looks at. Only the sequence word changes between calls.

#include <cstdint>
#include <string>

#include "support/MinimalFrames.h"
#include "support/MinimalSocket.h"

namespace qarn::bench {

class PreparedClient {
 public:
  using Check = bool (*)(const Bytes& reply);
  PreparedClient(Waits waits, const std::string& host, int port, std::uint8_t channel, std::uint32_t functionId,
                 const Bytes& data, std::size_t replyBytes, Check check);
  PreparedClient(const PreparedClient&) = delete;
  PreparedClient& operator=(const PreparedClient&) = delete;
  ~PreparedClient();
  int Socket() const { return fd_; }

  bool Call();

 private:
  int fd_;
  Bytes request_;
  Bytes reply_;
  Check check_;
  std::uint32_t frames_ = 0;
};

}  // namespace qarn::bench
