#pragma once
// What a mainframe received: every request, and every way in which a client
// broke the protocol.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/dispatch/Call.h"

namespace qarn::emu {

struct RequestRecord {
  ConnectionId connection = 0;
  std::uint8_t channel = 0;
  std::uint32_t functionId = 0;
  std::vector<std::uint8_t> payload;  // the data frame as received
};

enum class ViolationKind {
  kSequenceWord,   // a request header with another sequence word than expected
  kFlags,          // request flags other than 1 (a data frame follows)
  kHeaderLength,   // a header frame whose payload is not 8 bytes (it is skipped)
  kDataChannel,    // a data frame on another channel than its header
  kRequestFormat,  // a payload that does not match the function's request format
  kFraming,        // a frame without 0xB6 or with bit 15 of its length set (connection closed)
  kHandler,        // an emulator handler failed: a bug of the emulator itself
};

std::string_view ViolationKindName(ViolationKind kind);

struct Violation {
  ConnectionId connection = 0;
  std::uint8_t channel = 0;
  ViolationKind kind = ViolationKind::kSequenceWord;
  std::string detail;
};

std::ostream& operator<<(std::ostream& out, const Violation& violation);

class RequestLog {
 public:
  using Observer = std::function<void(const RequestRecord&)>;

  // At most `capacity` requests and as many violations are kept; later ones
  // are still counted and observed.
  explicit RequestLog(Observer observer = {}, std::size_t capacity = kDefaultCapacity)
      : observer_(std::move(observer)), capacity_(capacity) {}

  static constexpr std::size_t kDefaultCapacity = 1'000'000;

  // False when neither an observer nor the kept requests would see a
  // request's payload, so that it need not be copied.
  bool KeepsPayloads() const { return observer_ || capacity_ > 0; }
  void Record(RequestRecord record);
  void AddViolation(Violation violation);

  std::vector<RequestRecord> Requests() const;
  std::vector<Violation> Violations() const;
  // True once at least `count` requests arrived since the last Clear.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
  void Clear();

 private:
  Observer observer_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<RequestRecord> requests_;
  std::size_t requestCount_ = 0;
  std::vector<Violation> violations_;
};

}  // namespace qarn::emu
