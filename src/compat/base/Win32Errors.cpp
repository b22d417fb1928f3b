/*
 * Translates between C library errno values and Win32 error codes through one table of pairs,
 * which both directions scan front to back. Several errno values share one Win32 code, so going
 * back gives the first errno listed for that code.
 */
#include "compat/base/Win32Errors.h"

#include <cerrno>
#include <utility>

namespace qarn::compat {
namespace {
// Row order matters for ErrnoFromWin32Error. ERROR_ACCESS_DENIED goes back to EACCES, the first of
// its four rows, and ERROR_TOO_MANY_OPEN_FILES goes back to EMFILE rather than ENFILE.
constexpr std::pair<int, LONG> kErrnoToWin32[] = {
    {0, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {ENXIO, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {EAGAIN, ERROR_LOCK_VIOLATION},
    {EIO, ERROR_GEN_FAILURE},
    {ETIMEDOUT, ERROR_TIMEOUT},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
};
}  // namespace

LONG Win32ErrorFromErrno(int error) noexcept {
  for (const auto& [errnoValue, win32] : kErrnoToWin32) {
    if (errnoValue == error) {
      return win32;
    }
  }
  // An errno with no row in the table lands here.
  return ERROR_GEN_FAILURE;
}

int ErrnoFromWin32Error(LONG error) noexcept {
  // Also what every unmapped errno value becomes, so it names no reason.
  if (error == ERROR_GEN_FAILURE) {
    // This check runs before the loop, which would otherwise return EIO, the table's errno for
    // ERROR_GEN_FAILURE.
    return 0;
  }
  for (const auto& [errnoValue, win32] : kErrnoToWin32) {
    if (win32 == error) {
      return errnoValue;
    }
  }
  // A code with no row, such as ERROR_BADKEY, also gives 0. ERROR_SUCCESS gives 0 too, through the
  // table's first row.
  return 0;
}
}  // namespace qarn::compat
