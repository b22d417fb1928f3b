#include "compat/registrar/RegistrationTurn.h"

#include <cerrno>
#include <filesystem>

#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "compat/registry/FileLock.h"
#include "compat/registry/HiveFile.h"
#include "compat/registry/LockWait.h"
#include "compat/registry/RegistryDirectory.h"
#include "compat/registry/RegistryHives.h"

namespace qarn::compat {
namespace {

thread_local bool inTurn = false;

HRESULT FromWin32(LONG error) { return HRESULT_FROM_WIN32(static_cast<uint32_t>(error)); }

// Marks the thread as inside a turn for the object's life.
class TurnScope {
 public:
  TurnScope() noexcept { inTurn = true; }
  ~TurnScope() { inTurn = false; }
  TurnScope(const TurnScope&) = delete;
  TurnScope& operator=(const TurnScope&) = delete;
};

// True while the turn, found taken, should be waited for: other turns
// finish, or the hives of the folder see writes finish (the turn's holder
// at work, say).
bool KeepWaitingFor(LockWait& wait, const std::filesystem::path& turnLock, const std::filesystem::path& folder) {
  const std::filesystem::path machine = RegistryHives::FileOf(folder, HiveId::Machine);
  const std::filesystem::path user = RegistryHives::FileOf(folder, HiveId::User);
  return wait.KeepWaiting({turnLock, HiveFile::LockFileOf(machine), HiveFile::LockFileOf(user)}, {machine, user});
}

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
  const std::filesystem::path lockFile = folder / "registration.lock";
  LockWait wait;
  for (;;) {
    const FileLock lock(lockFile);
    if (lock.IsHeld()) {
      const TurnScope scope;
      return run();
    }
    if (errno != EWOULDBLOCK) {
      return FromWin32(Win32ErrorFromErrno(errno));
    }
    if (!KeepWaitingFor(wait, lockFile, folder)) {
      return FromWin32(ERROR_LOCK_VIOLATION);
    }
    LockWait::Pause();
  }
}

}  // namespace

HRESULT InRegistrationTurn(const std::function<HRESULT()>& run) noexcept {
  try {
    return inTurn ? run() : RunInTurn(run);
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace qarn::compat
