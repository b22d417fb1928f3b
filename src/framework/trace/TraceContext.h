#pragma once
// The trace settings and the state of the trace file of one driver object,
// with their initial values, the XML writer of the trace and the trace
// listeners. Dropping it ends the root element of an open file, closes it
// and releases the listeners.

#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compat/automation/Dispatch.h"
#include "compat/object/ComPtr.h"
#include "framework/trace/TraceFileHandle.h"

namespace qarn::framework {

enum class TraceState : int32_t { Recording = 0, Closed = 1, Stopped = 2 };

struct TraceElement {
  std::string name;
  bool hasChildren = false;
};

class TraceContext {
 public:
  TraceContext() = default;
  // Ends the root element of a file still open before closing it.
  ~TraceContext();
  TraceContext(const TraceContext&) = delete;
  TraceContext& operator=(const TraceContext&) = delete;

  // Session start: the session name (the driver's identifier), the
  // listeners, and the file when Trace is on.
  HRESULT InitTrace(std::string_view identifier);
  // Opens a new file (closing one still open first) and starts recording.
  HRESULT StartTraceFile();
  HRESULT OpenTraceFile(const std::string& path);
  // After each record: flushes at most once per TraceSaveInterval minutes
  // and stops recording once the file exceeds TraceSizeMax.
  HRESULT FlushTraceFile();
  // Ends every open element and closes the file; the state becomes closed.
  HRESULT CloseTraceFile();
  bool IsRecording() const;

  // The XML writer; forListeners marks what belongs to a "Method" record.
  void WriteStartElement(std::string_view name, bool forListeners);
  void WriteAttribute(std::string_view name, std::string_view value);
  void WriteEndElement(bool forListeners);

  HRESULT LoadTraceListeners();
  HRESULT FireTraceEvent(int32_t kind, std::string_view text);
  // Hands a finished outermost record to the listeners.
  void SendPendingTraceText();

  std::string traceName;
  std::string sessionName;
  std::string traceTransform;
  bool closeAfterCall = false;
  int64_t startTime = 0;
  int64_t lastFlush = 0;
  uint32_t processId = static_cast<uint32_t>(::getpid());
  TraceState state = TraceState::Closed;
  int32_t trace = 0;
  int32_t traceSizeMax = 1000000;
  int32_t traceArray = 0;
  int32_t traceArraySizeMax = 10;
  int32_t traceSaveInterval = 1;
  int32_t depth = 0;
  bool startTagOpen = false;
  TraceFileHandle file;
  std::string pendingText;
  std::vector<TraceElement> elementStack;
  std::vector<compat::ComPtr<IDispatch>> listeners;

 private:
  // One system write per tag or attribute; failures are not reported.
  void WriteText(std::string_view text);
  void Emit(std::string_view text, bool forListeners);
};

}  // namespace qarn::framework
