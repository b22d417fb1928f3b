// The exported session functions over one process-wide table.

#include <algorithm>
#include <cstring>
#include <new>

#include "compat/ivi/IviSession.h"
#include "compat/ivi/SessionTable.h"

using qarn::compat::SessionEntry;
using qarn::compat::SessionError;
using qarn::compat::SessionTable;

namespace {

// Never destroyed, so calls made while the process exits still find it.
SessionTable& Table() {
  static auto* const table = new SessionTable();
  return *table;
}

// Errors of session 0, one record per thread.
SessionError& ThreadError() {
  thread_local SessionError error;
  return error;
}

// Keeps exceptions from crossing the C boundary: allocation failure becomes
// IVI_ERROR_OUT_OF_MEMORY and anything else IVI_ERROR_CANNOT_RECOVER.
template <typename Call>
ViStatus Guarded(Call&& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return IVI_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return IVI_ERROR_CANNOT_RECOVER;
  }
}

template <typename Use>
ViStatus WithError(ViSession vi, Use&& use) {
  // Session 0 always succeeds on the calling thread's record and skips the table. Other handles go
  // through the table to the entry, which runs use under its guard only while it serves vi.
  if (vi == 0) {
    use(ThreadError());
    return VI_SUCCESS;
  }
  return Table().On(vi, [&](SessionEntry& entry) { return entry.WithError(vi, use); });
}

// The IVI-C rule for handing a text to a caller's buffer.
ViStatus CopyTextOut(const std::string& text, ViChar* buffer, ViInt32 size) {
  // The needed size counts the terminator and is capped at INT32_MAX so it fits a ViStatus; "abc"
  // needs 4.
  const auto needed = static_cast<ViStatus>(std::min<std::size_t>(text.size() + 1, INT32_MAX));
  if (buffer == nullptr || size == 0) {
    return needed;
  }
  // A negative size counts as large enough; any size of 4 or more takes "abc" whole and gives
  // VI_SUCCESS.
  if (size < 0 || needed <= size) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return VI_SUCCESS;
  }
  // When the buffer is too small, "abc" with size 2 gets one character and the terminator, and 4
  // is returned.
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(size - 1));
  buffer[size - 1] = '\0';
  return needed;
}

}  // namespace

extern "C" {

ViStatus IviSession_New(ViSession* newSession) {
  if (newSession == nullptr) {
    return IVI_ERROR_NULL_POINTER;
  }
  *newSession = 0;
  return Guarded([&] {
    *newSession = Table().Add();
    return *newSession != 0 ? VI_SUCCESS : IVI_ERROR_OUT_OF_MEMORY;
  });
}

ViStatus IviSession_Dispose(ViSession vi) {
  return Guarded([&] { return Table().Remove(vi) ? VI_SUCCESS : IVI_ERROR_INVALID_SESSION_HANDLE; });
}

ViStatus IviSession_Lock(ViSession vi, ViBoolean* callerHasLock) {
  // A caller that reports holding the lock already returns at once, and the handle is not checked.
  if (callerHasLock != nullptr && *callerHasLock != VI_FALSE) {
    return VI_SUCCESS;
  }
  return Guarded([&] {
    const ViStatus status = Table().On(vi, [&](SessionEntry& entry) { return entry.Lock(vi); });
    // callerHasLock changes only on success, so a failed Lock leaves it unchanged.
    if (status == VI_SUCCESS && callerHasLock != nullptr) {
      *callerHasLock = VI_TRUE;
    }
    return status;
  });
}

ViStatus IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock) {
  if (callerHasLock != nullptr && *callerHasLock == VI_FALSE) {
    return VI_SUCCESS;
  }
  return Guarded([&] {
    const ViStatus status = Table().On(vi, [&](SessionEntry& entry) { return entry.Unlock(vi); });
    if (status == VI_SUCCESS && callerHasLock != nullptr) {
      *callerHasLock = VI_FALSE;
    }
    return status;
  });
}

ViStatus IviSession_SetDataPtr(ViSession vi, ViAddr data) {
  return Guarded([&] { return Table().On(vi, [&](SessionEntry& entry) { return entry.SetData(vi, data); }); });
}

ViStatus IviSession_GetDataPtr(ViSession vi, ViAddr* data) {
  if (data == nullptr) {
    return IVI_ERROR_NULL_POINTER;
  }
  return Guarded([&] { return Table().On(vi, [&](const SessionEntry& entry) { return entry.GetData(vi, data); }); });
}

ViStatus IviSession_SetError(ViSession vi, ViStatus errorCode, ViConstString description) {
  return Guarded([&] {
    // The record is built outside the entry's guard, so a failed text copy leaves the old error in
    // place.
    SessionError recorded{errorCode, description != nullptr ? description : ""};
    return WithError(vi, [&](SessionError& error) { error = std::move(recorded); });
  });
}

ViStatus IviSession_GetError(ViSession vi, ViInt32 bufferSize, ViStatus* errorCode, ViChar description[]) {
  return Guarded([&] {
    // Copied under the guard and written out after it, so the caller's buffer is filled without
    // holding the entry's guard.
    SessionError copy;
    const ViStatus status = WithError(vi, [&](const SessionError& error) { copy = error; });
    if (status != VI_SUCCESS) {
      return status;
    }
    if (errorCode != nullptr) {
      *errorCode = copy.code;
    }
    return CopyTextOut(copy.description, description, bufferSize);
  });
}

ViStatus IviSession_ClearError(ViSession vi) {
  return Guarded([&] { return WithError(vi, [](SessionError& error) { error = SessionError(); }); });
}

}  // extern "C"
