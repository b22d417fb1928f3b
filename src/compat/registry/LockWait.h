#pragma once
// How long a caller waits for a lock file that another holder has: as long
// as holders keep finishing, and no longer than the stall bound without one
// finishing (a holder that was stopped, say).
//
// Every holder of this library that finishes, whatever it wrote (nothing, or
// a write that failed, included), raises the lock file's FinishCount as it
// lets go. Writers of earlier builds only replace the hive with a new file
// (a new inode), so a new version of the file that the lock guards counts
// too. A change in either starts the bound again; holders that keep the
// lock busy with writes that change nothing are waited for like any other.
// A registration turn is watched through its lock file alone, whose count
// its holder raises as it works (TurnProgress.h).

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>

#include "compat/base/Export.h"
#include "compat/registry/FileStamp.h"
#include "compat/registry/FinishCount.h"

namespace qarn::compat {

inline constexpr std::chrono::milliseconds kLockStallBound{10000};

// One call's wait; made afresh for every call. Another lock file or hive
// reads differently, so a call that meets a different busy hive on its next
// try starts the bound again too.
class LockWait {
 public:
  LockWait() noexcept;

  // Called each time a lock was found held elsewhere, with what shows its
  // holders (and those they wait for) finishing: the FinishCount of
  // `lockFiles` and new versions of `replaced`, files replaced whole. True
  // while the caller should try again, false once the whole bound has
  // passed with none of them changing. Only the first kMaxWatched of each
  // are looked at.
  bool KeepWaiting(std::initializer_list<std::filesystem::path> lockFiles,
                   std::initializer_list<std::filesystem::path> replaced) noexcept;

  // Whether the last KeepWaiting saw a change since the look before it: the
  // holders moving on, not only the first look at them.
  bool SawProgress() const noexcept { return sawProgress_; }

  // The pause between two tries.
  static void Pause();

 private:
  static constexpr std::size_t kMaxWatched = 4;

  struct Progress {
    std::array<FinishCount, kMaxWatched> finished{};
    std::array<FileStamp, kMaxWatched> replaced{};
    bool operator==(const Progress& other) const = default;
  };

  std::chrono::steady_clock::duration bound_;
  unsigned boundLooks_;  // 0: the bound is bound_
  std::optional<Progress> seen_;
  std::chrono::steady_clock::time_point since_;  // when seen_ was first seen
  unsigned looksSince_ = 0;                      // looks after that one
  bool sawProgress_ = false;
};

namespace debug {

// For tests: the stall bound of this process from the next wait on
// (kLockStallBound until set), so that a stalled holder is met quickly.
QARN_COMPAT_API void SetLockStallBound(std::chrono::milliseconds bound) noexcept;

// For tests: from the next wait on, the stall bound counted in looks
// instead: a wait is refused at its `looks`-th look in a row that sees no
// progress; 0 goes back to the time bound.
QARN_COMPAT_API void SetLockStallLooks(unsigned looks) noexcept;

// For tests: called in place of the pause between two looks (an empty one
// goes back to the usual pause), in the waiter's thread and without any of
// the registry's locks held. With a bound in looks, a test's holder acts
// between its waiter's looks, in lockstep with it and never against the
// clock.
QARN_COMPAT_API void SetLockPause(std::function<void()> pause);

}  // namespace debug
}  // namespace qarn::compat
