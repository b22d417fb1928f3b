#pragma once
// The temporary file that one write of a hive goes through, in the hive's
// folder, renamed over the hive once written. Where the file system can, it
// has no name until just before the rename (O_TMPFILE, then linkat), so a
// writer that dies while writing leaves nothing behind; elsewhere it gets its
// name at once. The name, `.<hive>.<pid>-<n>.tmp`, is this write's alone, so
// that a writer that meets another (one of a build before the folder mark,
// holding a removed lock file) never truncates or renames what the other
// writes. Only the hive's lock holder makes one.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "compat/base/Export.h"
#include "util/fd/UniqueFd.h"

namespace qarn::compat {

// How a hive's temporary files are made: without a name until the rename,
// or named from the start where the folder's file system has no unnamed ones.
enum class TempRoute { Unnamed, Named };

class HiveTemp {
 public:
  // A temporary file, not yet made, for the hive named `hive` in the folder
  // open at `folder`, by the process `self` (getpid()).
  HiveTemp(int folder, std::string_view hive, pid_t self);
  // Removes the file if it was given its name and not renamed over the hive.
  ~HiveTemp();
  HiveTemp(const HiveTemp&) = delete;
  HiveTemp& operator=(const HiveTemp&) = delete;

  // Makes the file along `route`; false, with errno, when it cannot.
  bool Create(TempRoute route);
  int Fd() const { return fd_.Fd(); }

  // Names the file (if it has no name yet) and renames it over the hive;
  // false, with errno, when a step failed.
  bool ReplaceHive();

  // Whether a failure of the unnamed route with `error` may be the folder's
  // file system (or the kernel) lacking unnamed files, or a way to name them.
  static bool MayLackUnnamed(int error);

 private:
  bool OpenNamed();
  bool Link();
  // Makes the file at name_ with `make`, removing a dead writer's file met there.
  bool AtOwnName(bool (HiveTemp::*make)());

  static constexpr int kAttempts = 4;  // a dead writer's file met at the name, removed, each time

  int folder_;
  std::string hive_;
  std::string name_;
  bool named_ = false;  // a file of this write is at name_
  util::UniqueFd fd_;
};

// Whether `name` is that of a temporary file of the hive named `hive`:
// `.<hive>.` then digits and dashes then `.tmp`. Not `.<hive>.tmp`, which a
// build before the folder mark writes through while it holds the lock file.
bool IsHiveTempName(std::string_view name, std::string_view hive) noexcept;

// Removes every temporary file of the hive named `hive` from the folder open
// at `folder` (a link is removed, never followed). Only for the holder of the
// hive's lock with the folder's mark held: then no other writer of the hive
// is at work, and every such file was left by one that died.
void RemoveHiveTemps(int folder, std::string_view hive) noexcept;

namespace debug {

// For tests: false makes the unnamed route fail as on a file system without
// unnamed files, from this process's next write on (true until set).
QARN_COMPAT_API void SetUnnamedTemps(bool available) noexcept;

}  // namespace debug
}  // namespace qarn::compat
