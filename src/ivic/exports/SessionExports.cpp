// QarnFgen_LockSession and QarnFgen_UnlockSession: the session library's lock.

#include "QarnFgen.h"
#include "compat/ivi/IviSession.h"

ViStatus QarnFgen_LockSession(ViSession vi, ViBoolean* CallerHasLock) { return IviSession_Lock(vi, CallerHasLock); }

ViStatus QarnFgen_UnlockSession(ViSession vi, ViBoolean* CallerHasLock) { return IviSession_Unlock(vi, CallerHasLock); }
