#pragma once
// The IVI session library: session handles, each with one data slot, a lock
// and one recorded error.
//
// Session 0 is no session: it only holds errors, those of failed opens, and
// it keeps them per thread so that threads opening at once do not overwrite
// each other's. Every other call on 0, and any call on a handle that is not
// open, gives IVI_ERROR_INVALID_SESSION_HANDLE. All functions may be called
// from any thread; calls on different sessions do not wait for each other.

#include "compat/base/Export.h"
#include "compat/ivi/IviTypes.h"

extern "C" {

// IVI_ERROR_OUT_OF_MEMORY when 65,472 sessions are open already: the places
// of the last 64 disposed rest before they serve again, so that a disposed
// handle names none of the next millions of sessions.
QARN_COMPAT_API ViStatus IviSession_New(ViSession* newSession);
// Ends the session. A thread waiting for its lock is woken and gets
// IVI_ERROR_INVALID_SESSION_HANDLE.
QARN_COMPAT_API ViStatus IviSession_Dispose(ViSession vi);

// The lock is recursive: a thread may take it again and releases it as often.
// With callerHasLock given, Lock does nothing when it is already VI_TRUE and
// sets it to VI_TRUE otherwise; Unlock does nothing when it is VI_FALSE and
// sets it to VI_FALSE otherwise. Unlocking a lock the thread does not hold
// gives VI_ERROR_SESN_NLOCKED.
QARN_COMPAT_API ViStatus IviSession_Lock(ViSession vi, ViBoolean* callerHasLock);
QARN_COMPAT_API ViStatus IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock);

QARN_COMPAT_API ViStatus IviSession_SetDataPtr(ViSession vi, ViAddr data);
QARN_COMPAT_API ViStatus IviSession_GetDataPtr(ViSession vi, ViAddr* data);

// Records the error, replacing the one before; a null description is the
// empty text.
QARN_COMPAT_API ViStatus IviSession_SetError(ViSession vi, ViStatus errorCode, ViConstString description);
// Gives the recorded error (0 and the empty text when there is none); the
// record stays until cleared. The description is copied by the usual IVI-C
// rule: a null buffer or size 0 writes nothing and returns the size needed;
// a negative size means the buffer is large enough; a buffer too small gets
// the text cut and terminated, and the size needed is returned. errorCode
// may be null.
QARN_COMPAT_API ViStatus IviSession_GetError(ViSession vi, ViInt32 bufferSize, ViStatus* errorCode,
                                             ViChar description[]);
QARN_COMPAT_API ViStatus IviSession_ClearError(ViSession vi);

}  // extern "C"
