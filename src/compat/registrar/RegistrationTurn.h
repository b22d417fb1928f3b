#pragma once
// One registration at a time in a registry folder. A module's registration,
// unregistration or DllInstall (with the undo of a failed registration) runs
// whole inside one turn, so that runs in other processes or threads wait
// instead of deleting keys under each other's open handles, and an undo
// never removes what another run registered meanwhile.
//
// The turn is the lock file "registration.lock" in the registry folder,
// waited for like a hive's lock (LockWait): as long as turns, or writes to
// the folder's hives (those of the turn's holder among them), keep
// finishing, and no longer than the stall bound without one.

#include <functional>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

namespace qarn::compat {

// Runs `run` in a turn of its own and returns what it returns. Without a
// turn `run` is not called: HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION) when
// the turn stayed taken elsewhere with nothing finishing for the stall bound,
// or the reason the lock file could not be made. Inside a turn the same
// thread runs nested turns directly.
QARN_COMPAT_API HRESULT InRegistrationTurn(const std::function<HRESULT()>& run) noexcept;

}  // namespace qarn::compat
