#pragma once
// One registration at a time in a registry folder. A module's registration,
// unregistration or DllInstall (with the undo of a failed registration) runs
// whole inside one turn, so that runs in other processes or threads wait
// instead of deleting keys under each other's open handles, and an undo
// never removes what another run registered meanwhile.
//
// The turn is the lock file "registration.lock" in the registry folder (with
// the folder's mark for it, which removing the file cannot break), waited
// for like a hive's lock (LockWait), but watching only the turn's holder:
// as long as its FinishCount changes, which the holder raises as each of
// its hive writes finishes and as its own waits for busy hives see progress
// (TurnProgress.h), and no longer than the stall bound without a change.
// Writes that others make to the folder's hives meanwhile do not count. A
// holder of a build before this shows no progress until it lets go.

#include <functional>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

namespace qarn::compat {

// Runs `run` in a turn of its own and returns what it returns. Without a
// turn `run` is not called: HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION) when
// the turn stayed taken elsewhere with its holder showing no progress for
// the stall bound, HRESULT_FROM_WIN32(ERROR_STOPPED_ON_SYMLINK) when the
// lock file is a symbolic link, or the reason the lock file could not be
// made. Inside a turn the same thread runs nested turns directly.
QARN_COMPAT_API HRESULT InRegistrationTurn(const std::function<HRESULT()>& run) noexcept;

}  // namespace qarn::compat
