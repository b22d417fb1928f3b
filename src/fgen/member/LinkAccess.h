#pragma once
// The steps every implementation member is made of, for any card type:
// the call-log line, the initialised check, the null-output check, the
// request and the reply on the session's first RPC handle, and the report
// of the result through CheckStatus (which throws a negative status).

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "fgen/member/CardExchange.h"
#include "fgen/session/State.h"
#include "link/log/LogWriter.h"
#include "link/session/LinkSession.h"

namespace qarn::fgen {

class LinkAccess {
 public:
  LinkAccess(link::LinkSession& session, const State& state) : session_(&session), state_(&state) {}

  link::LinkSession& Session() const { return *session_; }
  link::RpcHandle* Handle() const { return session_->GetConnectionManager().GetRpcHandle(0); }
  bool Simulating() const { return session_->GetConnectionManager().IsSimulationActive(); }

  // One "Function call:" line with the argument texts.
  template <class... Texts>
  void Trace(std::string_view member, Texts&&... texts) const {
    session_->GetLogWriter().TraceCall(member, std::forward<Texts>(texts)...);
  }
  // An argument text formatted for the value's type.
  template <class T>
  link::LogArgText Arg(const char* name, const T& value) const;
  link::LogArgText Plain(const char* name) const { return session_->GetLogWriter().FormatPlainArg(name); }
  // A password: its value never reaches the log.
  link::LogArgText Masked(const char* name) const { return session_->GetLogWriter().FormatMaskedArg(name, {}); }

  // CheckStatus: returns 0 or a warning, throws a negative status.
  link::LinkStatus Report(link::LinkStatus status) const { return session_->GetErrorManager().CheckStatus(status); }
  // Reports a failure at once; 0 and warnings go on.
  void ReportFailure(link::LinkStatus status) const {
    if (status < 0) Report(status);
  }
  // CheckStatus without the instrument-status poll that a success would
  // trigger: for results that must reach the caller even when the card
  // has queued errors.
  link::LinkStatus ReportWithoutPoll(link::LinkStatus status) const;
  void CheckInitialized() const { ReportFailure(state_->CheckInitialized()); }
  // kFunctionNotImplemented: for operations this card layer does not offer (yet).
  [[noreturn]] void ReportNotImplemented() const;
  // kIviNullPointer naming the member and the parameter.
  [[noreturn]] void ReportNullPointer(std::string_view member, std::string_view parameter = "val") const;
  template <class T>
  void CheckOutput(const T* output, std::string_view member, std::string_view parameter = "val") const {
    if (output == nullptr) ReportNullPointer(member, parameter);
  }

  // A request to a module: 0 or the failure.
  template <class... Args>
  link::LinkStatus Request(std::int32_t moduleId, std::uint32_t functionId, const char* format, Args*... args) const {
    return SendRequest(Handle(), moduleId, functionId, format, args...);
  }
  // The reply of a module (format starting with its status): the read's
  // failure or the module's status.
  template <class... Vars>
  link::LinkStatus Response(std::int32_t moduleId, std::uint32_t functionId, const char* format, Vars*... vars) const {
    return ReadReply(Handle(), moduleId, functionId, format, vars...);
  }

 private:
  link::LinkSession* session_;
  const State* state_;
};

template <class T>
link::LogArgText LinkAccess::Arg(const char* name, const T& value) const {
  const link::LogWriter& log = session_->GetLogWriter();
  if constexpr (std::is_same_v<T, bool>) {
    return log.FormatBoolArg(name, value ? 1 : 0);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return log.FormatIntArg(name, value);
  } else if constexpr (std::is_same_v<T, double>) {
    return log.FormatDoubleArg(name, value);
  } else {
    static_assert(std::convertible_to<const T&, std::string_view>, "a traced argument is bool, int32, double or text");
    return log.FormatStringArg(name, value);
  }
}

}  // namespace qarn::fgen
