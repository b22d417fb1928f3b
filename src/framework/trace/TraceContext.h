#pragma once
// The trace settings and the state of the trace file of one driver object,
// with their initial values. Dropping it closes an open file (without the end
// of the root element) and releases the listeners.

#include <unistd.h>

#include <cstdint>
#include <string>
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
};

}  // namespace qarn::framework
