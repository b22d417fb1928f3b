/*
 * Keeps what a mainframe received: every request and every protocol violation, behind one mutex,
 * with a condition variable so that tests can block until enough requests have arrived. Record
 * first hands the request to the observer, then counts it and stores it only while below capacity.
 * Violations are stored up to the same capacity but not counted. Clear empties both lists and
 * resets the count, so later waits count from that point.
 */
#include "emulator/mainframe/RequestLog.h"

namespace qarn::emu {

std::string_view ViolationKindName(ViolationKind kind) {
  switch (kind) {
    case ViolationKind::kSequenceWord: return "sequence word";
    case ViolationKind::kFlags: return "flags";
    case ViolationKind::kHeaderLength: return "header length";
    case ViolationKind::kDataChannel: return "data channel";
    case ViolationKind::kRequestFormat: return "request format";
    case ViolationKind::kFraming: return "framing";
    case ViolationKind::kHandler: return "handler";
  }
  // Reached only for a value outside the listed enumerators, such as an integer cast to
  // ViolationKind.
  return "unknown";
}

std::ostream& operator<<(std::ostream& out, const Violation& violation) {
  return out << "connection " << violation.connection << ", channel " << int(violation.channel) << ": "
             << ViolationKindName(violation.kind) << ": " << violation.detail;
}

void RequestLog::Record(RequestRecord record) {
  // Runs before the lock is taken, so an observer may call Requests or Violations without blocking
  // on mutex_.
  if (observer_) observer_(record);
  {
    std::lock_guard lock(mutex_);
    // Counted even when the record is not stored: with capacity 0, nothing is kept but
    // WaitForRequests still sees every request.
    ++requestCount_;
    if (requests_.size() < capacity_) requests_.push_back(std::move(record));
  }
  // Notified after the lock is released, so woken waiters do not block at once on the mutex.
  changed_.notify_all();
}

void RequestLog::AddViolation(Violation violation) {
  std::lock_guard lock(mutex_);
  if (violations_.size() < capacity_) violations_.push_back(std::move(violation));
}

std::vector<RequestRecord> RequestLog::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<Violation> RequestLog::Violations() const {
  std::lock_guard lock(mutex_);
  return violations_;
}

bool RequestLog::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate re-reads requestCount_, so spurious wakeups are harmless; a count of 0 returns
  // true at once, and a timeout before the count is reached returns false.
  return changed_.wait_for(lock, timeout, [&] { return requestCount_ >= count; });
}

void RequestLog::Clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  requestCount_ = 0;
  violations_.clear();
}

}  // namespace qarn::emu
