/*
 * Opens a connection and builds one request's header and data frames once. Each Call patches only
 * the sequence word, sends the whole request, reads a reply of the fixed size and passes it to the
 * check function.
 */
#include "support/PreparedClient.h"

#include <unistd.h>

namespace qarn::bench {

PreparedClient::PreparedClient(Waits waits, const std::string& host, int port, std::uint8_t channel,
                               std::uint32_t functionId, const Bytes& data, std::size_t replyBytes, Check check)
    : fd_(ConnectTo(host, port, waits)), reply_(replyBytes), check_(check) {
  AppendFrame(request_, channel, HeaderPayload(0, functionId));
  AppendFrame(request_, channel, data);
}

PreparedClient::~PreparedClient() { ::close(fd_); }

bool PreparedClient::Call() {
  // The sequence word is (frames sent so far) xor kSequenceMask, big-endian in bytes 4 and 5 after
  // the 4-byte frame header. For example, after three calls frames_ is 6.
  const auto sequence = static_cast<std::uint16_t>((frames_ & 0xFFFF) ^ kSequenceMask);
  request_[4] = static_cast<std::uint8_t>(sequence >> 8);
  request_[5] = static_cast<std::uint8_t>(sequence);
  if (!WriteAll(fd_, request_.data(), request_.size())) return false;
  // Each request is two frames, and they count only once fully written.
  frames_ += 2;
  return ReadAll(fd_, reply_.data(), reply_.size()) && check_(reply_);
}

}  // namespace qarn::bench
