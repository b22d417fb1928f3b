#pragma once
// The one place where the link library and the function generator layer turn
// a status into an error the caller sees: CheckStatus records every nonzero
// status in a queue for the IVI ErrorQuery, writes it to the call log and
// throws a negative one as QARNException. SetError prepares a record with
// argument texts for the CheckStatus that follows it.
//
// The manager is given the settings, the call log and the connections it
// polls. No lock: the driver object's lock serialises every call.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "link/status/LinkStatus.h"
#include "link/status/QARNException.h"
#include "link/status/StatusText.h"

namespace qarn::link {

class ConnectionManager;
class LogWriter;
struct SessionOptions;

class ErrorManager {
 public:
  // Ordinary records kept; one overflow record may follow them.
  static constexpr std::size_t kMaxQueuedErrors = 500;

  // Keeps the references; the objects must outlive the manager's last call.
  ErrorManager(const SessionOptions& options, LogWriter& callLog, const ConnectionManager& connections);

  ErrorManager(const ErrorManager&) = delete;
  ErrorManager& operator=(const ErrorManager&) = delete;

  // Makes the code with these argument texts the current record and queues a
  // copy while the queue holds fewer than 500 records. Logs nothing, never
  // throws; returns the code.
  LinkStatus SetError(LinkStatus code, std::string_view a1 = {}, std::string_view a2 = {}, std::string_view a3 = {},
                      std::string_view a4 = {}, std::string_view a5 = {});

  // Records a new nonzero code (a repeat of the current code is not queued
  // again), logs every nonzero code, throws a negative one. A positive code
  // is returned. After a success, when the session asks for it, polls the
  // instrument's error count: queued instrument errors throw kIviInstrumentError, a
  // failed poll is recorded, logged and thrown like any other error.
  LinkStatus CheckStatus(LinkStatus code);

  // Hands out the oldest queued record, else the instrument's next error,
  // else 0 and "Success.". kInternalNullPointer without a place for the code; a failed
  // instrument query is returned. message may be null.
  [[nodiscard]] LinkStatus QueryNextError(std::int32_t* code, std::string* message);

  // Empties the queue; the current record becomes 0 and "Success.".
  void ClearErrors();

  // The message of a code with its argument texts.
  static std::string FormatStatusMessage(LinkStatus code, std::string_view a1 = {}, std::string_view a2 = {},
                                         std::string_view a3 = {}, std::string_view a4 = {}, std::string_view a5 = {}) {
    return link::FormatStatusMessage(code, a1, a2, a3, a4, a5);
  }

  const QARNException& GetCurrentError() const noexcept { return current_; }
  std::size_t GetQueuedErrorCount() const noexcept { return queue_.size(); }

 private:
  void QueueCurrent();
  void LogStatus(LinkStatus code);
  void SetCurrentToSuccess();
  [[nodiscard]] LinkStatus PollInstrumentStatus(std::int64_t& errorCount);
  [[nodiscard]] LinkStatus QueryInstrumentError(std::int32_t& code, std::string& message);

  const SessionOptions& options_;
  LogWriter& callLog_;
  const ConnectionManager& connections_;
  std::deque<QARNException> queue_;
  QARNException current_;
};

}  // namespace qarn::link
