// The trace file: opening, flushing with the size limit, closing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceFilePath.h"
#include "framework/trace/TraceStylesheet.h"
#include "util/fd/ReadWriteAll.h"
#include "util/fd/RegularFile.h"

namespace qarn::framework {
namespace {

constexpr std::string_view kRootElement = "TraceRecords";
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>\r\n";

HRESULT LastSystemError() { return HRESULT_FROM_WIN32(static_cast<uint32_t>(compat::Win32ErrorFromErrno(errno))); }

}  // namespace

TraceContext::~TraceContext() {
  // The root element is ended, so a driver released without Close still
  // leaves a well-formed file.
  try {
    CloseTraceFile();
  } catch (...) {
  }
}

bool TraceContext::IsRecording() const { return state == TraceState::Recording; }

HRESULT TraceContext::InitTrace(std::string_view identifier) {
  sessionName = identifier;
  if (const HRESULT loaded = LoadTraceListeners(); FAILED(loaded)) {
    return loaded;
  }
  return trace != 0 ? StartTraceFile() : S_OK;
}

HRESULT TraceContext::StartTraceFile() {
  // A file still open (recording or stopped) is finished first, so a new
  // session never leaks it nor leaves it unterminated.
  CloseTraceFile();
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const HRESULT hr = OpenTraceFile(TraceFilePath(traceName, sessionName, now));
  if (SUCCEEDED(hr)) {
    startTime = now;
    state = TraceState::Recording;
  }
  return hr;
}

HRESULT TraceContext::OpenTraceFile(const std::string& path) {
  // A FIFO or a device named as the trace file is refused, not waited on.
  struct stat info {};
  TraceFileHandle opened = util::OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666, info);
  if (!opened.IsOpen()) {
    return LastSystemError();
  }
  file = std::move(opened);
  WriteText(kDeclaration);
  traceTransform = ResolveTraceStylesheet(traceTransform);
  if (const std::string instruction = StylesheetInstruction(traceTransform); !instruction.empty()) {
    WriteText(instruction);
  }
  depth = 0;
  startTagOpen = false;
  elementStack.clear();
  pendingText.clear();
  WriteStartElement(kRootElement, false);
  return S_OK;
}

HRESULT TraceContext::FlushTraceFile() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  if (traceSaveInterval > 0 && (now - lastFlush) / 60 < traceSaveInterval) {
    return S_OK;
  }
  if (!file.IsOpen() || ::fsync(file.Fd()) != 0) {
    const HRESULT failed =
        file.IsOpen() ? LastSystemError() : HRESULT_FROM_WIN32(static_cast<uint32_t>(ERROR_INVALID_HANDLE));
    lastFlush = now;
    return failed;
  }
  HRESULT result = S_OK;
  struct stat info {};
  if (::fstat(file.Fd(), &info) == 0 && static_cast<int64_t>(info.st_size) > traceSizeMax) {
    if (trace != 0 && state != TraceState::Closed) {
      state = TraceState::Stopped;
    } else {
      result = E_UNEXPECTED;
    }
  }
  lastFlush = now;
  return result;
}

HRESULT TraceContext::CloseTraceFile() {
  if (file.IsOpen()) {
    // Every open element is ended, the root last, so the file is complete
    // even when it is closed inside a record.
    while (!elementStack.empty()) {
      WriteEndElement(elementStack.size() > 1);
    }
    file.Reset();
  }
  elementStack.clear();
  depth = 0;
  startTagOpen = false;
  pendingText.clear();
  closeAfterCall = false;
  state = TraceState::Closed;
  return S_OK;
}

void TraceContext::WriteText(std::string_view text) {
  // Failed writes are not reported.
  if (file.IsOpen()) {
    (void)util::WriteAll(file.Fd(), text);
  }
}

}  // namespace qarn::framework
