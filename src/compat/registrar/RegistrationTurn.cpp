/*
 * Takes the registration lock file in the registry folder, retrying for as long as it is held
 * elsewhere and LockWait allows, then runs the callback while holding it. A TurnProgress lives for
 * the run, and its InTurn lets calls from within a turn run directly.
 */
#include "compat/registrar/RegistrationTurn.h"

#include <filesystem>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "compat/registry/FileLock.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/RegistryDirectory.h"
#include "compat/registry/RegistryLockFiles.h"
#include "compat/registry/TurnProgress.h"

namespace qarn::compat {
namespace {

HRESULT FromWin32(LONG error) { return HRESULT_FROM_WIN32(static_cast<uint32_t>(error)); }

HRESULT RunInTurn(const std::function<HRESULT()>& run) {
  const std::filesystem::path folder = RegistryDirectory();
  if (!folder.is_absolute()) {
    return run();  // nowhere to write: the run fails on its own
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return FromWin32(Win32ErrorFromErrno(error.value()));
  }
  const std::filesystem::path lockFile = RegistrationLockFile(folder);
  LockWait wait;
  for (;;) {
    const FileLock lock(lockFile);
    if (lock.IsHeld()) {
      // Kept alive for the whole run and destroyed before the lock it wraps.
      const TurnProgress turn(lock);
      return run();
    }
    // Only contention leads to a retry. Any other failure, such as a symbolic link, returns at
    // once.
    if (lock.Status() != ERROR_LOCK_VIOLATION) {
      return FromWin32(lock.Status());
    }
    // Only the holder's own progress counts (TurnProgress.h).
    if (!wait.KeepWaiting({lockFile}, {})) {
      return FromWin32(ERROR_LOCK_VIOLATION);
    }
    LockWait::Pause();
  }
}

}  // namespace

HRESULT InRegistrationTurn(const std::function<HRESULT()>& run) noexcept {
  try {
    // Any exception from run or from taking the lock becomes an HRESULT.
    return TurnProgress::InTurn() ? run() : RunInTurn(run);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace qarn::compat
