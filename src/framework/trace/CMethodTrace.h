#pragma once
// The trace record of one COM member call: a "Method" element whose start
// (In parameters) is written when the record is made and whose end (Out
// parameters, HRESULT, execution time) is written when it goes. Whether it
// writes at all is decided when it is made.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compat/base/Types.h"
#include "framework/trace/CTraceParameter.h"

namespace qarn::framework {

class TraceContext;

class CMethodTrace {
 public:
  static constexpr std::size_t kMaxParameters = 25;

  // Takes ownership of every parameter record given. The list ends at the
  // first null entry (an allocation that failed); of the records before it
  // the first 25 are traced. When the trace context exists and is
  // recording, the start record is written at once; otherwise the record
  // never writes, and keeps neither the parameters nor the names.
  CMethodTrace(TraceContext* trace, std::string_view interfaceName, std::string_view memberName, HRESULT* result,
               std::span<CTraceParameter* const> parameters);
  CMethodTrace(TraceContext* trace, std::string_view interfaceName, std::string_view memberName, HRESULT* result,
               std::initializer_list<CTraceParameter*> parameters);

  // Ends a started record and flushes; then closes the file when the trace
  // was asked to close after this call (unless the end or the flush
  // failed). Raises nothing.
  virtual ~CMethodTrace();
  CMethodTrace(const CMethodTrace&) = delete;
  CMethodTrace& operator=(const CMethodTrace&) = delete;

  virtual HRESULT WriteStartRecord();
  virtual HRESULT WriteEndRecord();

  bool IsStarted() const { return started_; }

 private:
  void WriteParameters(bool atStart);
  void WriteResult();

  bool started_ = false;
  TraceContext* trace_;
  std::string interfaceName_;
  std::string memberName_;
  HRESULT* result_;
  std::vector<std::unique_ptr<CTraceParameter>> parameters_;
  std::size_t traced_ = 0;
  uint64_t startTimestamp_ = 0;
};

}  // namespace qarn::framework
