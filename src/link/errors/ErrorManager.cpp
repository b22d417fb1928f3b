/*
 * Keeps the current error record and a bounded queue of earlier ones, and turns statuses into
 * exceptions. SetError and CheckStatus fill the current record and queue it. CheckStatus also
 * logs, throws on negative codes and, on success, may poll the instruments' error counts over the
 * connection manager's handle 0. QueryNextError drains the queue first and only then asks the
 * first module of the configured type.
 */
#include "link/errors/ErrorManager.h"

#include "link/connections/ConnectionManager.h"
#include "link/connections/ModuleRequests.h"
#include "link/log/LogWriter.h"
#include "link/rpc/RpcCall.h"
#include "link/rpc/RpcSystemFunction.h"
#include "link/session/SessionOptions.h"

namespace qarn::link {
namespace {

constexpr std::string_view kErrorLinePrefix = "Error:  ";
constexpr std::string_view kWarningLinePrefix = "Warning:  ";
// The request byte of the next-error query.
constexpr std::uint8_t kNextErrorRequest = 0xFF;

QARNException SuccessRecord() { return QARNException(status::kSuccess, FormatStatusMessage(status::kSuccess)); }

std::string BareTemplate(LinkStatus code) { return GetStatusText(static_cast<std::uint32_t>(code)); }

}  // namespace

ErrorManager::ErrorManager(const SessionOptions& options, LogWriter& callLog, const ConnectionManager& connections)
    : options_(options), callLog_(callLog), connections_(connections), current_(SuccessRecord()) {}

LinkStatus ErrorManager::SetError(LinkStatus code, std::string_view a1, std::string_view a2, std::string_view a3,
                                  std::string_view a4, std::string_view a5) {
  current_.code = code;
  // Unused arguments stay as empty strings, so all five slots always hold text.
  current_.arguments = {std::string(a1), std::string(a2), std::string(a3), std::string(a4), std::string(a5)};
  current_.message = FormatStatusMessage(code, a1, a2, a3, a4, a5);
  // Once the queue is full, records are dropped and no queue-full record is added; only
  // QueueCurrent adds that.
  if (queue_.size() < kMaxQueuedErrors) queue_.push_back(current_);
  return code;
}

LinkStatus ErrorManager::CheckStatus(LinkStatus code) {
  // Example: SetError(kUnableToConnect, ...) followed by CheckStatus(kUnableToConnect) keeps the
  // argument texts and queues nothing more.
  if (code != current_.code) {
    // A new code starts with empty argument texts; a repeat keeps the record
    // that SetError made.
    current_ = QARNException(code, FormatStatusMessage(code));
    if (code != status::kSuccess) QueueCurrent();
  }
  if (code != status::kSuccess) LogStatus(code);
  // The thrown copy carries the whole current record, arguments included.
  if (code < 0) throw current_;
  if (code > 0) return code;
  if (!options_.queryInstrumentStatus) return status::kSuccess;

  std::int64_t errorCount = 0;
  const LinkStatus poll = PollInstrumentStatus(errorCount);
  // A negative poll re-enters with that code, so it is recorded, logged and thrown.
  if (poll < 0) return CheckStatus(poll);
  // This exception is neither made current nor queued.
  if (errorCount >= 1) throw QARNException(status::kIviInstrumentError, BareTemplate(status::kIviInstrumentError));
  return poll;
}

void ErrorManager::QueueCurrent() {
  if (queue_.size() < kMaxQueuedErrors) queue_.push_back(current_);
  // The queue-full record lifts the size past the maximum, so neither this push nor SetError adds
  // anything until the queue shrinks.
  if (queue_.size() == kMaxQueuedErrors) {
    queue_.emplace_back(status::kErrorQueueFull, FormatStatusMessage(status::kErrorQueueFull));
  }
}

void ErrorManager::LogStatus(LinkStatus code) {
  std::string line(code < 0 ? kErrorLinePrefix : kWarningLinePrefix);
  line.append(current_.message);
  callLog_.WriteLogLine(line);  // a closed log is ignored
  callLog_.FlushLog();
}

LinkStatus ErrorManager::PollInstrumentStatus(std::int64_t& errorCount) {
  const std::vector<std::int32_t> ids = connections_.FindModuleIds(options_.moduleType);
  // errorCount receives the sum of the error counts reported by every module of the configured
  // type.
  return RequestAllModules(connections_.GetRpcHandle(0), ids, kRpcErrorCount, &errorCount);
}

LinkStatus ErrorManager::QueryNextError(std::int32_t* code, std::string* message) {
  if (code == nullptr) return status::kInternalNullPointer;
  std::int32_t nextCode = status::kSuccess;
  std::string nextMessage = FormatStatusMessage(status::kSuccess);
  LinkStatus result = status::kSuccess;
  if (!queue_.empty()) {
    nextCode = queue_.front().code;
    nextMessage = std::move(queue_.front().message);
    queue_.pop_front();
    // The current record returns to success only when the last queued record is taken.
    if (queue_.empty()) SetCurrentToSuccess();
  } else {
    // With an empty queue the instrument is asked. If no module has the type, the answer stays
    // code 0 with the success message.
    result = QueryInstrumentError(nextCode, nextMessage);
  }
  *code = nextCode;
  if (message != nullptr) *message = std::move(nextMessage);
  return result;
}

LinkStatus ErrorManager::QueryInstrumentError(std::int32_t& code, std::string& message) {
  const std::vector<std::int32_t> ids = connections_.FindModuleIds(options_.moduleType);
  if (ids.empty()) return status::kSuccess;
  RpcHandle* handle = connections_.GetRpcHandle(0);
  const std::uint8_t request = kNextErrorRequest;
  // One item, the request byte, goes only to the first module of the type.
  LinkStatus result = CheckItemCount(RpcCall(handle, ids.front(), kRpcNextError, "%1", &request), 1);
  if (result != status::kSuccess) return result;

  std::int32_t unused = 0;  // read and not interpreted
  std::int32_t errorCode = 0;
  // The reply holds the module's status, a value that is not used, then the instrument's error
  // code.
  result = ReadStatusReply(handle, ids.front(), kRpcNextError, "%4 %4 %4", &unused, &errorCode);
  if (result != status::kSuccess) return result;
  code = errorCode;
  // The status text alone, with no argument texts filled in.
  message = BareTemplate(errorCode);
  return status::kSuccess;
}

void ErrorManager::ClearErrors() {
  queue_.clear();
  SetCurrentToSuccess();
}

void ErrorManager::SetCurrentToSuccess() {
  // The argument texts are left as they were.
  current_.code = status::kSuccess;
  current_.message = FormatStatusMessage(status::kSuccess);
}

}  // namespace qarn::link
