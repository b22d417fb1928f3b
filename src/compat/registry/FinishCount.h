#pragma once
// How many holders of a lock file have let it go: a number kept in the lock
// file itself, raised by each holder just before it lets go, whatever it did
// meanwhile (a write that changed nothing or failed included). A waiter that
// sees the number change knows the lock is passing on, not stuck.
//
// The holder of a registration turn (registration.lock) also raises it while
// it holds the turn: each time one of its hive writes finishes, and each
// time its own wait for a busy hive sees the holders there finish
// (TurnProgress.h). So the count shows the turn's holder at work, and only
// that holder: writes that others make to the folder's hives leave it as it
// is.
//
// The number is 20 decimal digits and a newline at the start of the file.
// Builds before it only lock the file and never read or write it.

#include <array>
#include <cstddef>
#include <filesystem>

namespace qarn::compat {

class FinishCount {
 public:
  // What the lock file at `lockFile` holds now, as read; a file that cannot
  // be read, or a symbolic link, reads as nothing. Only compared for change:
  // a torn or odd read differs from what is read before and after it, so it
  // can only count as a holder finishing, never hide one.
  static FinishCount Read(const std::filesystem::path& lockFile) noexcept;

  // Raises the number in the lock file open at `fd`, which the caller holds
  // locked. What cannot be read as a number counts as 0; a lock file that is
  // no regular file or cannot be written keeps no count.
  static void Raise(int fd) noexcept;

  bool operator==(const FinishCount& other) const = default;

 private:
  static constexpr std::size_t kReadSize = 32;  // more than the number takes

  std::array<char, kReadSize> bytes_{};
  std::size_t size_ = 0;
  bool readable_ = false;
};

}  // namespace qarn::compat
