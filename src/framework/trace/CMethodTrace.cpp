/*
 * Writes one "Method" trace record around a COM member call. The constructor decides once whether
 * to record; if so, it takes ownership of the parameter records and writes the start element. The
 * destructor writes the end with Out parameters, the HRESULT and the elapsed seconds, then flushes
 * and may close the file. Both sides write through the shared TraceContext, whose element stack
 * shows when an outermost record has ended and its text can go to the listeners.
 */
#include "framework/trace/CMethodTrace.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>

#include "compat/automation/ErrorInfo.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceValueText.h"

namespace qarn::framework {
namespace {

// The counter counts nanoseconds, so dividing a difference by this gives seconds.
constexpr double kCounterFrequency = 1e9;

// The high-resolution counter, in nanoseconds.
uint64_t ReadCounter() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// Local time as hour:minute:second:millisecond, without leading zeros.
std::string StartTimeText() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char text[32];
  // Fields are not padded, so 9:05:03 and 40 ms print as "9:5:3:40"; the milliseconds are the
  // real-time nanoseconds truncated.
  std::snprintf(text, sizeof text, "%d:%d:%d:%d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_nsec / 1000000));
  return text;
}

std::string HResultText(HRESULT hr) {
  char text[16];
  // Printed as unsigned hex, so a failure code shows as eight hex digits rather than a negative
  // decimal.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// The description of the thread's error information, which stays on the thread.
std::optional<std::string> ErrorDescription() {
  compat::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info) {
    return std::nullopt;
  }
  compat::Bstr description;
  const HRESULT hr = info->GetDescription(description.ReleaseAndGetAddressOf());
  // GetErrorInfo takes the error information off the thread; setting it back leaves it for the
  // caller of the traced member, even when GetDescription fails.
  SetErrorInfo(0, info.Get());
  if (FAILED(hr)) {
    return std::nullopt;
  }
  return description.ToUtf8();
}

}  // namespace

CMethodTrace::CMethodTrace(TraceContext* trace, std::string_view interfaceName, std::string_view memberName,
                           HRESULT* result, std::span<CTraceParameter* const> parameters)
    : started_(trace != nullptr && trace->IsRecording()), trace_(trace), result_(result) {
  // A record that is not written keeps nothing of what it was given.
  if (!started_) {
    for (CTraceParameter* parameter : parameters) {
      delete parameter;
    }
    return;
  }
  // Owned first, so nothing given leaks when a copy below fails.
  try {
    parameters_.reserve(parameters.size());
  } catch (...) {
    started_ = false;
    for (CTraceParameter* parameter : parameters) {
      delete parameter;
    }
    // A constructor that throws leaves no object, so the destructor never runs; the records were
    // already deleted above.
    throw;
  }
  bool ended = false;
  for (CTraceParameter* parameter : parameters) {
    // After the first null, later records are still owned and freed but never counted. For {a,
    // nullptr, b}, both a and b are kept and only a is traced.
    ended = ended || parameter == nullptr;
    if (parameter != nullptr) {
      parameters_.emplace_back(parameter);
      // traced_ counts a prefix of parameters_, so WriteParameters can index the first traced_
      // entries directly; records past 25 are kept but not written.
      traced_ += !ended && traced_ < kMaxParameters ? 1 : 0;
    }
  }
  interfaceName_ = interfaceName;
  memberName_ = memberName;
  try {
    WriteStartRecord();
  } catch (...) {
    // Started stays set: the end record still closes what was opened.
  }
}

CMethodTrace::CMethodTrace(TraceContext* trace, std::string_view interfaceName, std::string_view memberName,
                           HRESULT* result, std::initializer_list<CTraceParameter*> parameters)
    : CMethodTrace(trace, interfaceName, memberName, result, std::span(parameters.begin(), parameters.size())) {}

CMethodTrace::~CMethodTrace() {
  try {
    if (trace_ == nullptr) {
      return;
    }
    bool failed = false;
    if (started_) {
      // A failed end record skips the flush by short-circuit, and either failure keeps the file
      // open in spite of closeAfterCall.
      failed = FAILED(WriteEndRecord()) || FAILED(trace_->FlushTraceFile());
    }
    // Reached even when the record never started, so closeAfterCall is honoured for calls made
    // while not recording.
    if (!failed && trace_->closeAfterCall) {
      trace_->CloseTraceFile();
    }
  } catch (...) {
    // The caller sees its member's own result; a failed record is not its concern.
  }
}

HRESULT CMethodTrace::WriteStartRecord() {
  trace_->WriteStartElement("Method", true);
  trace_->WriteAttribute("Name", memberName_);
  trace_->WriteAttribute("Interface", interfaceName_);
  trace_->WriteAttribute("StartTime", StartTimeText());
  trace_->WriteAttribute("Thread", std::to_string(static_cast<int32_t>(::syscall(SYS_gettid))));
  startTimestamp_ = ReadCounter();
  trace_->WriteAttribute("Timestamp", std::to_string(startTimestamp_));
  WriteParameters(true);
  return S_OK;
}

HRESULT CMethodTrace::WriteEndRecord() {
  // Elapsed time is read before the Out parameters are written, so it leaves out the cost of
  // writing them.
  const double elapsed = static_cast<double>(ReadCounter() - startTimestamp_) / kCounterFrequency;
  WriteParameters(false);
  WriteResult();
  trace_->WriteStartElement("Execution", true);
  trace_->WriteAttribute("ExecutionTime", FormatTraceExponent(elapsed));
  trace_->WriteEndElement(true);
  trace_->WriteEndElement(true);
  // Only the root is left open: an outermost record just ended.
  if (trace_->elementStack.size() == 1) {
    trace_->SendPendingTraceText();
  }
  return S_OK;
}

void CMethodTrace::WriteParameters(bool atStart) {
  for (std::size_t i = 0; i < traced_; ++i) {
    const CTraceParameter& parameter = *parameters_[i];
    if (atStart ? parameter.WrittenAtStart() : parameter.WrittenAtEnd()) {
      trace_->WriteStartElement("Parameter", true);
      parameter.Write(*trace_);
      trace_->WriteEndElement(true);
    }
  }
}

void CMethodTrace::WriteResult() {
  // Without a result pointer the record reports S_OK.
  const HRESULT hr = result_ != nullptr ? *result_ : S_OK;
  trace_->WriteStartElement("HRESULT", true);
  trace_->WriteAttribute("Value", HResultText(hr));
  if (FAILED(hr)) {
    if (const auto description = ErrorDescription()) {
      trace_->WriteAttribute("Message", *description);
    }
  }
  trace_->WriteEndElement(true);
}

}  // namespace qarn::framework
