#pragma once
// IVI-C sessions: a session handle of the IVI session library whose data
// slot holds the global-interface-table cookie of one driver object.

#include "compat/base/Types.h"
#include "compat/base/Unknown.h"
#include "compat/ivi/IviTypes.h"

namespace qarn::ivic {

// A new session with the object registered under it. *vi is 0 when the
// session library refuses a new session; a later failure leaves the new
// session in *vi with the failure recorded on it.
[[nodiscard]] ViStatus CreateSession(IUnknown* driver, ViSession* vi) noexcept;

// The session's driver object with a reference for the caller. The session
// lock is held only while COM is started and the object is fetched.
[[nodiscard]] ViStatus GetDriverUnknown(ViSession vi, IUnknown** driver) noexcept;

// Revokes the registration and disposes of the session, also when the
// revocation fails.
[[nodiscard]] ViStatus CloseSession(ViSession vi) noexcept;

// Revokes the registration of a session that never opened and disposes of
// it; records nothing.
void DiscardSession(ViSession vi) noexcept;

}  // namespace qarn::ivic
