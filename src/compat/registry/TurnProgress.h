#pragma once
// The registration turn (registrar/RegistrationTurn.h) as the hive writes
// made inside it see it. Registrations waiting for the turn watch only the
// FinishCount of the turn's lock file, and the thread that holds the turn
// raises it as it works: each time one of its hive writes finishes, and each
// time its own wait for a busy hive sees the holders there finish (it is
// queued, not stopped). Writes that others make to the folder's hives keep
// no one waiting for a turn whose holder has stopped.
//
// A turn belongs to the thread that took it: the registration runs there,
// and other threads of the process wait for the turn like other processes.

#include "compat/registry/FileLock.h"

namespace qarn::compat {

class TurnProgress {
 public:
  // The calling thread holds the turn `lock` for the object's life.
  explicit TurnProgress(const FileLock& lock) noexcept;
  ~TurnProgress();
  TurnProgress(const TurnProgress&) = delete;
  TurnProgress& operator=(const TurnProgress&) = delete;

  // Whether the calling thread holds a turn.
  static bool InTurn() noexcept;

  // Raises the count of the turn the calling thread holds; nothing outside
  // a turn. errno stays as it was.
  static void Show() noexcept;
};

}  // namespace qarn::compat
